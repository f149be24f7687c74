// Quirks of the WebKitGTK versions we run on, kept in one place.
#pragma once

#include <webkit2/webkit2.h>

namespace driftleaf::shell::compat {

// pdf.js's JPEG 2000 decoder (openjpeg.wasm) uses relaxed SIMD, which
// JavaScriptCore in WebKitGTK 2.50 only compiles with this option on. It must
// be in the environment before the first web process starts.
inline constexpr bool kEnableWasmRelaxedSimd = true;
inline constexpr const char* kWasmRelaxedSimdEnv = "JSC_useWasmRelaxedSIMD";

// Where WebKitGTK's web-process sandbox finds its helpers (fixed when
// WebKitGTK is built; Debian's packages put them here).
inline constexpr const char* kBubblewrapPath = "/usr/bin/bwrap";
inline constexpr const char* kDbusProxyPath = "/usr/bin/xdg-dbus-proxy";

// Sets what the web process must inherit; call first thing in main().
inline void prepare_environment() {
  if (kEnableWasmRelaxedSimd) g_setenv(kWasmRelaxedSimdEnv, "1", /*overwrite=*/FALSE);
}

}  // namespace driftleaf::shell::compat
