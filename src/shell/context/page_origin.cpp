/*
 * Judges a URI by its text alone, with a prefix test for the development server and a scheme
 * comparison otherwise.
 */
#include "shell/context/page_origin.h"

#include <string>

#include "lib/opener.h"

namespace driftleaf::shell {

std::string scheme_of(const char* uri) {
  g_autofree char* scheme = uri ? g_uri_parse_scheme(uri) : nullptr;
  g_autofree char* lower = scheme ? g_ascii_strdown(scheme, -1) : nullptr;
  return lower ? std::string(lower) : std::string();
}

bool main_frame_may_show(const HostContext& host, const char* uri) {
  if (!uri) return false;
  const std::string start = host.start_url();
  // Since start ends in a slash, a sibling folder whose name merely begins the same does not
  // match.
  if (host.dev_server) {
    // Same origin and under the page's folder.
    return g_str_has_prefix(uri, start.c_str());
  }
  return scheme_of(uri) == kAppScheme;
}

}  // namespace driftleaf::shell
