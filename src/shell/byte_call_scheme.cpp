/*
 * Serves a URI request by running the dispatcher command named in its path, with the JSON text
 * from its query, and turning the result into an HTTP response. Requests from another view end in
 * 403 and unknown commands in 404 before anything is run; a command's own failure gives 422.
 */
#include "shell/byte_call_scheme.h"

#include <string>
#include <variant>
#include <vector>

#include "lib/error_texts.h"
#include "shell/scheme_response.h"

namespace driftleaf::shell {

namespace {

void serve_byte_call(WebKitURISchemeRequest* request, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  // Sent with errors as well, since without the allowed origin a cross-origin fetch could not read
  // the error text.
  const HeaderList cors = {{"Access-Control-Allow-Origin", host.page_origin()}, {"Vary", "Origin"}};
  // Only the reader's own view may call the host.
  if (webkit_uri_scheme_request_get_web_view(request) != host.web_view) {
    respond_with_status(request, 403, "not the reader's page", cors);
    return;
  }
  // Keeps percent escapes, so the query is split at "&" before its values are decoded: a "%26"
  // inside args stays part of args.
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  std::string command = uri ? g_uri_get_path(uri) : "";
  if (!command.empty() && command.front() == '/') command.erase(0, 1);
  std::string args;
  if (const char* query = uri ? g_uri_get_query(uri) : nullptr) {
    g_autoptr(GHashTable) params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (const char* value = params ? static_cast<const char*>(g_hash_table_lookup(params, "args")) : nullptr) args = value;
  }
  if (!Dispatcher::knows(command)) {
    respond_with_status(request, 404, command_not_found_text(command), cors);
    return;
  }
  auto result = host.dispatcher.call(command, args);
  if (auto* bytes = std::get_if<BytesReply>(&result)) {
    // The body borrows the vector's storage instead of copying it, so the vector must live on the
    // heap until the last GBytes reference goes.
    auto* owned = new std::vector<std::uint8_t>(std::move(bytes->bytes));
    g_autoptr(GBytes) body = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
    respond_with_bytes(request, body, 200, "application/octet-stream", cors);
  } else if (auto* error = std::get_if<Failure>(&result)) {
    respond_with_status(request, 422, error->text, cors);
  } else {
    const auto& json = std::get<JsonReply>(result).json;
    // Copied, because the text belongs to result, which ends with this function.
    g_autoptr(GBytes) body = g_bytes_new(json.data(), json.size());
    respond_with_bytes(request, body, 200, "application/json", cors);
  }
}

}  // namespace

void register_byte_call_scheme(WebKitWebContext* context, HostContext& host) {
  register_secure_scheme(context, kByteCallScheme, serve_byte_call, &host);
}

}  // namespace driftleaf::shell
