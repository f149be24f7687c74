/*
 * Answers requests for the app's own scheme from registered GResources. The unescaped URL path
 * goes to asset_lookup, which tests candidates with asset_exists and yields a key; the bytes under
 * that key are then loaded and typed by the key and their first bytes. No key gives 404, a failed
 * load 500.
 */
#include "shell/schemes/asset_scheme.h"

#include <string>

#include "lib/assets.h"
#include "lib/error_texts.h"
#include "shell/schemes/scheme_response.h"

namespace driftleaf::shell {

namespace {

constexpr const char* kAssetPrefix = "/com/tamsel/app/assets";

// Adds no separator, so the key brings its own leading slash: "/a.js" becomes
// "/com/tamsel/app/assets/a.js".
std::string resource_path(std::string_view key) { return std::string(kAssetPrefix).append(key); }

bool asset_exists(std::string_view key) {
  if (key.empty() || key.back() == '/') return false;
  gsize size = 0;
  guint32 flags = 0;
  return g_resources_get_info(resource_path(key).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &size,
                              &flags, nullptr) != FALSE;
}

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  g_autofree char* path = g_uri_unescape_string(raw_path ? raw_path : "/", nullptr);
  // Unescaping gives null for a broken escape or an escaped NUL; such a path is treated as "/".
  std::string_view wanted = path ? std::string_view(path) : std::string_view("/");

  auto key = asset_lookup(wanted, asset_exists);
  if (!key) {
    respond_with_status(request, 404, std::string(kFileNotFound));
    return;
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GBytes) bytes =
      g_resources_lookup_data(resource_path(*key).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
  if (!bytes) {
    respond_with_status(request, 500, error ? error->message : "asset read failed");
    return;
  }
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string_view head(data ? data : "", size < 16 ? size : 16);
  respond_with_bytes(request, bytes, 200, std::string(content_type_for(*key, head)));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, HostContext&) {
  register_secure_scheme(context, kAppScheme, serve_asset, nullptr);
}

}  // namespace driftleaf::shell
