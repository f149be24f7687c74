// Turns on the web process's sandbox (bubblewrap) when this machine can run
// it; otherwise prints why not on stderr and leaves it off, so the reader
// still starts. Call before the context's first web view.
#pragma once

#include <webkit2/webkit2.h>

namespace driftleaf::shell {

// True when the sandbox was turned on. `session_bus_reachable`: whether the
// application got onto the session bus.
bool enable_web_sandbox(WebKitWebContext* context, bool session_bus_reachable);

}  // namespace driftleaf::shell
