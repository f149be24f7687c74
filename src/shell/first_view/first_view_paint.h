// Paints the reader's first view of a document natively: the paper stage,
// the page's shadow and the page, laid out as the reader page lays them out.
// Plain cairo; the page itself comes drawn.
#pragma once

#include <cairo.h>

#include "lib/first_view_plan.h"

#include "lib/first_view_plan.h"

namespace driftleaf::shell {

struct FirstViewPaint {
  int stage_width = 0;   // CSS pixels
  int stage_height = 0;
  int scale = 1;         // device pixels per CSS pixel
  double zoom = 1.0;     // over the fitted scale
  Paper paper = Paper::kDay;
};

// A new image surface of the whole stage without its page (device pixels,
// with its device scale set): the paper and the shadow of a page at `rect`.
// Null when cairo could not make one. Safe on a worker thread.
cairo_surface_t* paint_stage(const StageRect& rect, const FirstViewPaint& paint);

// Puts `page_picture`, the page drawn at `rect` in device pixels
// (rect.width x rect.height times the scale), on `stage`. Quick enough for the
// main thread.
void place_page(cairo_surface_t* stage, cairo_surface_t* page_picture, const StageRect& rect, const FirstViewPaint& paint);

}  // namespace driftleaf::shell
