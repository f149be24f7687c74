// Which URLs the page may open in the desktop's default programs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace driftleaf {

// Only https URLs on the tip host (any path, query or fragment; no user
// information, no port, no characters browsers and URL parsers read differently).
bool opener_allows(std::string_view url);

// Web and mail addresses a document links to: http or https with a host,
// or mailto; nothing else (files, scripts, other schemes), nothing with
// white space, control or non-ASCII characters or a backslash, nothing
// longer than kDocumentLinkMaxLength.
bool document_link_allowed(std::string_view url);
inline constexpr std::size_t kDocumentLinkMaxLength = 4096;

// What the page hears when it asks to open a URL the rule refuses:
// "url not allowed: <url>".
std::string opener_refusal_text(std::string_view url);

}  // namespace driftleaf
