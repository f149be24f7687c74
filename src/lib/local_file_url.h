// The path inside a local-file URL (driftleaf-file://localhost/<escaped path>).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driftleaf {

// Decodes the percent-encoded path component of a local-file URL. Returns
// nothing unless the result is an absolute path of valid UTF-8 without NUL.
std::optional<std::string> decode_local_file_path(std::string_view escaped);

}  // namespace driftleaf
