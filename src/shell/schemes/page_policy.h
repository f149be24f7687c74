// The reader page's Content-Security-Policy, sent with every response of the
// app's scheme (the page, its modules and the engine's worker, which takes
// the policy of its own script's response). The page reaches nothing outside
// the app: its own scheme for scripts, styles, catalogues and the engine's
// data (fonts, character maps, WebAssembly), handed-over files through the
// local-file scheme, and data:/blob: for pictures and fonts it makes itself.
#pragma once

namespace driftleaf::shell {

inline constexpr const char* kPagePolicy =
    "default-src 'none'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "worker-src 'self'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data: blob:; "
    "connect-src 'self' driftleaf-file: data: blob:; "
    "frame-src 'self'; "
    "media-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'";

}  // namespace driftleaf::shell
