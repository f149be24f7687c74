// Whether the native picture of a page may show what the reader page will
// not: the reader's engine and poppler substitute missing fonts differently,
// and decode JPEG 2000 images (with their masks) differently. When in doubt,
// the page is not drawn.
#pragma once

#include <poppler.h>

#include "lib/first_view_wire.h"

namespace driftleaf::first_view_helper {

// kDrawable, kFontsDiffer or kImagesDiffer for page `index` (0-based) of
// `doc`; `fd` reads the document's bytes (only read, never moved).
FirstViewStatus check_page(PopplerDocument* doc, PopplerPage* page, int index, int fd);

}  // namespace driftleaf::first_view_helper
