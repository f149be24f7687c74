// Paints the reader's first view of a document natively: the paper stage,
// the page's shadow and the page, laid out as the reader page lays them out.
// Plain cairo and poppler, safe on a worker thread.
#pragma once

#include <cairo.h>
#include <poppler.h>

#include "lib/first_view_plan.h"

namespace driftleaf::shell {

struct FirstViewPaint {
  int stage_width = 0;   // CSS pixels
  int stage_height = 0;
  int scale = 1;         // device pixels per CSS pixel
  double zoom = 1.0;     // over the fitted scale
  Paper paper = Paper::kDay;
};

// A new image surface of the whole stage (device pixels, with its device
// scale set), or null when cairo could not make one. `page` is only read.
cairo_surface_t* paint_first_view(PopplerPage* page, const FirstViewPaint& paint);

}  // namespace driftleaf::shell
