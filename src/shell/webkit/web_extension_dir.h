// Where the web-process extension lives: beside the binary in the build
// tree, or in the installed library folder relative to the binary.
#pragma once

#include <string>

namespace driftleaf::shell {

inline constexpr const char* kWebExtensionFile = "libdriftleaf-web-extension.so";

// The folder holding the extension, or "" when there is none (the page then
// has no bridge to the host and runs as in a browser).
std::string web_extension_dir();

}  // namespace driftleaf::shell
