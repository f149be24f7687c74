// Draws a page on white into a picture of the asked size.
#pragma once

#include <poppler.h>

#include <cstdint>
#include <vector>

#include "lib/first_view_wire.h"

namespace driftleaf::first_view_helper {

// Pixels in cairo's RGB24 (rows of width * 4 bytes), or empty when cairo
// could not make the picture. `picture` is within the limits.
std::vector<std::uint8_t> draw_page(PopplerPage* page, const PagePicture& picture);

}  // namespace driftleaf::first_view_helper
