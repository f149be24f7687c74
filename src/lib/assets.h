// Serving the compiled-in page files: path look-up with fall-backs, content types.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace driftleaf {

// Looks up P, then P.html, then P/index.html, then /index.html in the table
// (keys begin with "/"). Returns the key to serve, or nothing when even
// /index.html is missing.
std::optional<std::string> asset_lookup(std::string_view path,
                                        const std::function<bool(std::string_view)>& exists);

// Content type for a served file: recognised from the leading bytes `head`
// where possible (WebAssembly), otherwise by extension; the script type for
// .js and .mjs, application/octet-stream for anything unknown.
std::string_view content_type_for(std::string_view path, std::string_view head = {});

}  // namespace driftleaf
