/*
 * Registers URI schemes with WebKit and finishes their requests. The responders form a chain:
 * respond_with_status turns its text into bytes, respond_with_bytes turns bytes into a memory
 * stream, and respond_with_stream builds the WebKit response, so status and headers are settled in
 * one place. Answers are marked no-store, and the caller's extra headers are applied last.
 */
#include "shell/schemes/scheme_response.h"

namespace driftleaf::shell {

namespace {

const char* reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Internal Server Error";
  }
}

}  // namespace

void register_secure_scheme(WebKitWebContext* context, const char* scheme,
                            WebKitURISchemeRequestCallback serve, gpointer user_data) {
  webkit_web_context_register_uri_scheme(context, scheme, serve, user_data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

void respond_with_stream(WebKitURISchemeRequest* request, GInputStream* body, gint64 length,
                         int status, const std::string& content_type, const HeaderList& extra) {
  g_autoptr(GInputStream) empty = nullptr;
  if (body == nullptr) {
    // A null body becomes an empty stream of length 0, whatever length was passed. `empty`
    // releases that stream at the end; a stream given by the caller stays the caller's to release.
    empty = g_memory_input_stream_new();
    body = empty;
    length = 0;
  }
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, reason_phrase(status));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  // A negative length means the size is unknown, and then no Content-Length is sent.
  if (length >= 0) soup_message_headers_set_content_length(headers, length);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  for (const auto& [name, value] : extra) {
    // Replacing rather than appending lets an extra header override a default set above, and of
    // two extras with the same name the later one wins.
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void respond_with_bytes(WebKitURISchemeRequest* request, GBytes* body, int status,
                        const std::string& content_type, const HeaderList& extra) {
  // The stream keeps its own reference to the bytes, so the caller may drop its own on return even
  // though WebKit reads later.
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  respond_with_stream(request, stream, static_cast<gint64>(g_bytes_get_size(body)), status,
                      content_type, extra);
}

void respond_with_status(WebKitURISchemeRequest* request, int status, const std::string& reason,
                         const HeaderList& extra) {
  g_autoptr(GBytes) body = g_bytes_new(reason.data(), reason.size());
  respond_with_bytes(request, body, status, "text/plain; charset=utf-8", extra);
}

}  // namespace driftleaf::shell
