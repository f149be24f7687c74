// Whether a PDF's bytes may name the JPEG 2000 filter, found without parsing
// the file: the reader's engine and poppler decode such images differently.
#pragma once

#include <string_view>

namespace driftleaf {

// True when `bytes` hold a name token that reads JPXDecode or JPX (the
// reader's engine takes both) once its #xx escapes are decoded: a "/", then
// the name up to the next whitespace or delimiter. Only whole names count, so
// the three letters turning up inside compressed data (every 16 MiB or so in
// random bytes) do not.
bool holds_jpx_filter_name(std::string_view bytes);

}  // namespace driftleaf
