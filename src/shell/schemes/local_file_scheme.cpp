/*
 * Serves a local PDF as a stream over an open descriptor, stopping with an error status at the
 * first check that fails. The checks run in order: method (405), URL decoding (400), regular file
 * (404), the host's scope (403), then opening as a PDF (404, 415 or 500). What gets opened is the
 * path the scope resolved, not the one from the URL. Refusals carry the CORS headers too, since
 * the page could not read their status across origins without them.
 */
#include "shell/schemes/local_file_scheme.h"

#include <gio/gunixinputstream.h>

#include <string>

#include "lib/error_texts.h"
#include "lib/pdf_file.h"
#include "lib/pdf_signature.h"
#include "shell/schemes/scheme_response.h"

namespace driftleaf::shell {

namespace {

// The still-escaped path component after "driftleaf-file://localhost/".
std::string escaped_path_of(const char* uri) {
  // The encoded flag keeps escapes as written, leaving the decoding to decode_local_file_path; a
  // name holding "%25" would otherwise be decoded twice.
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return {};
  std::string path = g_uri_get_path(parsed);
  // Drops only the URL's own slash: "/%2Ftmp%2Fa.pdf" becomes "%2Ftmp%2Fa.pdf".
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  return path;
}

void serve_local_file(WebKitURISchemeRequest* request, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  const HeaderList cors = {{"Access-Control-Allow-Origin", host.page_origin()}, {"Vary", "Origin"}};

  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && g_strcmp0(method, "GET") != 0 && g_strcmp0(method, "HEAD") != 0) {
    respond_with_status(request, 405, "method not allowed", cors);
    return;
  }
  auto path = decode_local_file_path(escaped_path_of(webkit_uri_scheme_request_get_uri(request)));
  if (!path) {
    respond_with_status(request, 400, "bad local-file URL", cors);
    return;
  }
  if (!names_regular_file(*path)) {
    respond_with_status(request, 404, std::string(kFileNotFound), cors);
    return;
  }
  auto allowed = host.scope.resolve(*path);
  if (!allowed) {
    respond_with_status(request, 403, "not a file handed over in this run", cors);
    return;
  }
  auto opened = PdfFile::open(*allowed);
  if (const Failure* failure = failure_of(opened)) {
    // Gone since the check above, not readable, or no PDF.
    const int status = failure->text == kFileNotFound ? 404 : failure->text == kNotAPdfFile ? 415 : 500;
    respond_with_status(request, status, failure->text, cors);
    return;
  }
  auto& file = std::get<PdfFile>(opened);
  const auto size = static_cast<gint64>(file.size());
  // The stream below closes the descriptor, so `file` must give it up here.
  const int fd = file.release();
  // WebKit reads the stream asynchronously and closes the descriptor with it.
  g_autoptr(GInputStream) stream = g_unix_input_stream_new(fd, TRUE);
  respond_with_stream(request, stream, size, 200,
                      "application/pdf", cors);
}

}  // namespace

void register_local_file_scheme(WebKitWebContext* context, HostContext& host) {
  register_secure_scheme(context, kLocalFileScheme, serve_local_file, &host);
}

}  // namespace driftleaf::shell
