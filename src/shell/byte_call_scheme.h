// Host calls whose result is raw bytes (read_pdf_chunk) travel as a fetch to
// driftleaf-ipc://localhost/<command>?args=<encodeURIComponent(JSON args)>:
// 200 with the bytes as the body, or an error status whose body is the error
// text. Script-message replies cannot carry an ArrayBuffer in WebKitGTK.
#pragma once

#include "shell/host_context.h"

namespace driftleaf::shell {

inline constexpr const char* kByteCallScheme = "driftleaf-ipc";

void register_byte_call_scheme(WebKitWebContext* context, HostContext& host);

}  // namespace driftleaf::shell
