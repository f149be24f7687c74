#include "shell/first_view/first_view_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lib/first_view_plan.h"
#include "shell/first_view/paper.h"

namespace driftleaf::shell {

namespace {

// The page's shadow, as the style sheet gives it.
using values::kShadowPad;
using values::kShadowParts;

// The stage's radial gradient: an ellipse at the centre reaching the
// corners, in the stage's proportions.
void paint_paper(cairo_t* cr, int width, int height, const PaperColours& colours) {
  const double rx = width / 2.0 * std::sqrt(2.0);
  const double ry = height / 2.0 * std::sqrt(2.0);
  cairo_pattern_t* paper = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgb(paper, 0, colours.bg.r, colours.bg.g, colours.bg.b);
  cairo_pattern_add_color_stop_rgb(paper, colours.stop, colours.bg.r, colours.bg.g, colours.bg.b);
  cairo_pattern_add_color_stop_rgb(paper, 1, colours.bg_deep.r, colours.bg_deep.g, colours.bg_deep.b);
  cairo_matrix_t to_unit;
  cairo_matrix_init_scale(&to_unit, 1 / std::max(rx, 1.0), 1 / std::max(ry, 1.0));
  cairo_matrix_translate(&to_unit, -width / 2.0, -height / 2.0);
  cairo_pattern_set_matrix(paper, &to_unit);
  cairo_set_source(cr, paper);
  cairo_paint(cr);
  cairo_pattern_destroy(paper);
}

// Widths of three box blurs that together approach a Gaussian of sigma.
std::vector<int> box_widths(double sigma) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) widths.push_back(i < m ? lower : upper);
  return widths;
}

// One box blur of radius r along rows (step 1) or columns (step stride).
void box_pass(std::vector<uint8_t>& px, int count, int length, int pitch, int step, int r) {
  std::vector<uint8_t> line(static_cast<size_t>(length));
  for (int k = 0; k < count; ++k) {
    uint8_t* base = px.data() + static_cast<size_t>(k) * pitch;
    for (int i = 0; i < length; ++i) line[i] = base[static_cast<size_t>(i) * step];
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? line[i] : 0;
    const int width = 2 * r + 1;
    for (int i = 0; i < length; ++i) {
      base[static_cast<size_t>(i) * step] = static_cast<uint8_t>((sum + width / 2) / width);
      const int out = i - r, in = i + r + 1;
      if (out >= 0) sum -= line[out];
      if (in < length) sum += line[in];
    }
  }
}

void gaussian_blur(cairo_surface_t* mask, double sigma) {
  cairo_surface_flush(mask);
  const int w = cairo_image_surface_get_width(mask);
  const int h = cairo_image_surface_get_height(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  std::vector<uint8_t> px(data, data + static_cast<size_t>(stride) * h);
  for (int width : box_widths(sigma)) {
    const int r = (width - 1) / 2;
    box_pass(px, h, w, stride, 1, r);
    box_pass(px, w, h, 1, stride, r);
  }
  std::copy(px.begin(), px.end(), data);
  cairo_surface_mark_dirty(mask);
}

// The page's soft shadow, as a canvas shadow of each part draws it.
void paint_shadow(cairo_t* cr, const StageRect& page, int scale, const PaperRgb& shadow) {
  const int w = static_cast<int>(std::ceil((page.width + 2 * kShadowPad) * scale));
  const int h = static_cast<int>(std::ceil((page.height + 2 * kShadowPad) * scale));
  for (const auto& part : kShadowParts) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(mask);
      return;  // no shadow rather than no page
    }
    cairo_t* mc = cairo_create(mask);
    cairo_scale(mc, scale, scale);
    cairo_rectangle(mc, kShadowPad, kShadowPad + part.offset_y, page.width, page.height);
    cairo_fill(mc);
    cairo_destroy(mc);
    gaussian_blur(mask, part.blur / 2 * scale);
    cairo_surface_set_device_scale(mask, scale, scale);
    cairo_set_source_rgba(cr, shadow.r, shadow.g, shadow.b, part.alpha);
    cairo_mask_surface(cr, mask, page.x - kShadowPad, page.y - kShadowPad);
    cairo_surface_destroy(mask);
  }
}

double linear(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Puts the page drawn in black on white into the paper's ink on its page,
// by each pixel's lightness, as the page's engine does with page colours
// (which also keeps pictures in their own colours: this first view, shown
// for a moment, does not).
void to_page_colours(cairo_surface_t* surface, const StageRect& rect, int scale, const PaperColours& colours) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int x0 = std::clamp(static_cast<int>(rect.x * scale), 0, w);
  const int x1 = std::clamp(static_cast<int>(std::ceil((rect.x + rect.width) * scale)), 0, w);
  const int y0 = std::clamp(static_cast<int>(rect.y * scale), 0, h);
  const int y1 = std::clamp(static_cast<int>(std::ceil((rect.y + rect.height) * scale)), 0, h);
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) {
    const double t = linear(i / 255.0);
    const auto mix = [t](double ink, double page) { return static_cast<uint32_t>((ink + t * (page - ink)) * 255 + 0.5); };
    table[i] = (mix(colours.page_ink.r, colours.page.r) << 16) | (mix(colours.page_ink.g, colours.page.g) << 8) |
               mix(colours.page_ink.b, colours.page.b);
  }
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = row[x];
      const int grey = static_cast<int>(0.2126 * ((p >> 16) & 0xff) + 0.7152 * ((p >> 8) & 0xff) +
                                        0.0722 * (p & 0xff) + 0.5);
      row[x] = table[std::min(grey, 255)];
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

cairo_surface_t* paint_stage(const StageRect& rect, const FirstViewPaint& paint) {
  const int scale = std::max(1, paint.scale);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, paint.stage_width * scale, paint.stage_height * scale);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_set_device_scale(surface, scale, scale);
  const PaperColours& colours = paper_colours(paint.paper);
  cairo_t* cr = cairo_create(surface);
  paint_paper(cr, paint.stage_width, paint.stage_height, colours);
  paint_shadow(cr, rect, scale, colours.shadow);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

void place_page(cairo_surface_t* stage, cairo_surface_t* page_picture, const StageRect& rect, const FirstViewPaint& paint) {
  // The page's canvas, drawn at its fitted scale by the helper: its pixels
  // go on the stage's pixels as they are.
  cairo_surface_set_device_scale(page_picture, std::max(1, paint.scale), std::max(1, paint.scale));
  cairo_t* cr = cairo_create(stage);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, page_picture, rect.x, rect.y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The helper draws black on white; another paper's page colours are put in here.
  if (paint.paper != Paper::kDay) to_page_colours(stage, rect, std::max(1, paint.scale), paper_colours(paint.paper));
  cairo_surface_flush(stage);
}

}  // namespace driftleaf::shell
