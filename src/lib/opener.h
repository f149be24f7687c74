// Which URLs the page may open in the default browser.
#pragma once

#include <string_view>

namespace driftleaf {

// Only https URLs on the tip host (any path, query or fragment; no user
// information, no port, no characters browsers and URL parsers read differently).
bool opener_allows(std::string_view url);

}  // namespace driftleaf
