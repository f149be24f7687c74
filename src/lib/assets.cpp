/*
 * Chooses which table key answers a page request and which content type goes with it. The look-up
 * sees the table only through the caller's exists test, and both functions work without shared
 * state.
 */
#include "lib/assets.h"

#include <array>

namespace driftleaf {
namespace {

struct TypeByExtension {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array<TypeByExtension, 6> kTypes{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".wasm", "application/wasm"},
}};

// The length is given because the text starts with a zero byte, which would otherwise end it at
// once.
constexpr std::string_view kWasmMagic{"\0asm", 4};
constexpr std::string_view kIndex = "/index.html";

// Only the text is folded to lower case, so suffixes in the table must be lower case.
bool ends_with_ascii_nocase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> asset_lookup(std::string_view path,
                                        const std::function<bool(std::string_view)>& exists) {
  const std::string exact(path);
  const std::string as_html = exact + ".html";
  // Avoids a double slash: "/docs" and "/docs/" both give "/docs/index.html".
  const std::string as_folder =
      exact + std::string(!exact.empty() && exact.back() == '/' ? kIndex.substr(1) : kIndex);
  for (const std::string* candidate : {&exact, &as_html, &as_folder}) {
    if (!candidate->empty() && exists(*candidate)) return *candidate;
  }
  if (exists(kIndex)) return std::string(kIndex);
  return std::nullopt;
}

std::string_view content_type_for(std::string_view path, std::string_view head) {
  // The leading bytes win over the extension; a head shorter than four bytes, or none, can't match
  // and falls through to the table.
  if (head.substr(0, kWasmMagic.size()) == kWasmMagic) return "application/wasm";
  for (const auto& entry : kTypes) {
    if (ends_with_ascii_nocase(path, entry.extension)) return entry.type;
  }
  return "application/octet-stream";
}

}  // namespace driftleaf
