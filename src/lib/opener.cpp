#include "lib/opener.h"

#include <glib.h>

#include "lib/app_config.h"

namespace driftleaf {

bool opener_allows(std::string_view url) {
  // A plain prefix test on the raw text: no URL parser is involved, so no
  // parser can read a different host out of it than the browser will.
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '\\') return false;
  }
  static constexpr std::string_view kScheme = "https://";
  const std::string_view host = config::kTipHost;
  if (url.size() < kScheme.size() + host.size()) return false;
  if (g_ascii_strncasecmp(url.data(), kScheme.data(), kScheme.size()) != 0) return false;
  url.remove_prefix(kScheme.size());
  if (g_ascii_strncasecmp(url.data(), host.data(), host.size()) != 0) return false;
  url.remove_prefix(host.size());
  return url.empty() || url.front() == '/' || url.front() == '?' || url.front() == '#';
}

std::string opener_refusal_text(std::string_view url) {
  return "url not allowed: " + std::string(url);
}

}  // namespace driftleaf
