// Registers the app's WebKit URI schemes and answers their requests with a
// body and real HTTP headers.
// WebKit checks the Content-Type header (not only the response's content
// type) for module scripts and WebAssembly streaming compiles, so every
// response carries one.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace driftleaf::shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Registers `scheme` with `serve` and marks it secure (a secure context for
// clipboard and the like) and CORS-enabled (fetch and module scripts);
// deliberately not "local", which would block module scripts.
void register_secure_scheme(WebKitWebContext* context, const char* scheme,
                            WebKitURISchemeRequestCallback serve, gpointer user_data);

// Finishes `request` with `body` (may be null for an empty body).
void respond_with_stream(WebKitURISchemeRequest* request, GInputStream* body, gint64 length,
                         int status, const std::string& content_type, const HeaderList& extra = {});

void respond_with_bytes(WebKitURISchemeRequest* request, GBytes* body, int status,
                        const std::string& content_type, const HeaderList& extra = {});

// An error status with a short plain-text body naming the reason.
void respond_with_status(WebKitURISchemeRequest* request, int status, const std::string& reason,
                         const HeaderList& extra = {});

}  // namespace driftleaf::shell
