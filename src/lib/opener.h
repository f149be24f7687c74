// Which URLs the page may open in the default browser.
#pragma once

#include <string>
#include <string_view>

namespace driftleaf {

// Only https URLs on the tip host (any path, query or fragment; no user
// information, no port, no characters browsers and URL parsers read differently).
bool opener_allows(std::string_view url);

// What the page hears when it asks to open a URL the rule refuses:
// "url not allowed: <url>".
std::string opener_refusal_text(std::string_view url);

}  // namespace driftleaf
