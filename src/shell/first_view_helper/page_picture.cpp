/*
 * Renders one poppler page through a cairo surface that writes straight into the vector handed
 * back.
 */
#include "shell/first_view_helper/page_picture.h"

#include <cairo.h>

namespace driftleaf::first_view_helper {

std::vector<std::uint8_t> draw_page(PopplerPage* page, const PagePicture& picture) {
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  const int stride = width * 4;  // cairo's stride for RGB24
  std::vector<std::uint8_t> pixels(static_cast<size_t>(stride) * height);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  cairo_t* cr = cairo_create(surface);
  // The vector starts zeroed, which RGB24 shows as black, so white goes down before the page.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, picture.scale, picture.scale);
  poppler_page_render(page, cr);
  cairo_destroy(cr);
  // Completes any drawing cairo still holds back before the pixels are read.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return pixels;
}

}  // namespace driftleaf::first_view_helper
