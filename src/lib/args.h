// Turning command-line arguments into candidate file paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driftleaf {

// Normalises one argument to at most one path: trims Unicode white space and
// surrounding double quotes, drops switches ("-..."), empty text and text that
// is not valid UTF-8, and converts file URLs (percent-escapes decoded; a host
// other than "localhost" is dropped). Other text is returned unchanged; a
// relative path stays relative.
std::optional<std::string> normalize_launch_arg(std::string_view arg);

}  // namespace driftleaf
