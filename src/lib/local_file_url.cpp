#include "lib/local_file_url.h"

#include <glib.h>

namespace driftleaf {

std::optional<std::string> decode_local_file_path(std::string_view escaped) {
  g_autofree char* decoded =
      g_uri_unescape_segment(escaped.data(), escaped.data() + escaped.size(), nullptr);
  // g_uri_unescape_segment refuses "%00" and malformed escapes by returning NULL.
  if (decoded == nullptr || decoded[0] != '/') return std::nullopt;
  if (!g_utf8_validate(decoded, -1, nullptr)) return std::nullopt;
  return std::string(decoded);
}

}  // namespace driftleaf
