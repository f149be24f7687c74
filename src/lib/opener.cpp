#include "lib/opener.h"

#include <glib.h>

#include "lib/app_config.h"

namespace driftleaf {

namespace {

// Printable ASCII only, no space and no backslash.
bool plain_text(std::string_view url) {
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '\\') return false;
  }
  return true;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && g_ascii_strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

bool opener_allows(std::string_view url) {
  // A plain prefix test on the raw text: no URL parser is involved, so no
  // parser can read a different host out of it than the browser will.
  if (!plain_text(url)) return false;
  static constexpr std::string_view kScheme = "https://";
  const std::string_view host = config::kTipHost;
  if (url.size() < kScheme.size() + host.size()) return false;
  if (g_ascii_strncasecmp(url.data(), kScheme.data(), kScheme.size()) != 0) return false;
  url.remove_prefix(kScheme.size());
  if (g_ascii_strncasecmp(url.data(), host.data(), host.size()) != 0) return false;
  url.remove_prefix(host.size());
  return url.empty() || url.front() == '/' || url.front() == '?' || url.front() == '#';
}

bool document_link_allowed(std::string_view url) {
  if (url.size() > kDocumentLinkMaxLength || !plain_text(url)) return false;
  if (starts_with_nocase(url, "mailto:")) return url.size() > 7;
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (!starts_with_nocase(url, scheme)) continue;
    // A host must follow: something before the path, query or fragment.
    const std::string_view rest = url.substr(scheme.size());
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
  }
  return false;
}

std::string opener_refusal_text(std::string_view url) {
  return "url not allowed: " + std::string(url);
}

}  // namespace driftleaf
