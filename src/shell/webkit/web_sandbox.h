// Turns on the web process's sandbox (bubblewrap) when this machine can run
// it; otherwise prints why not on stderr and leaves it off, so the reader
// still starts. Call before the context's first web view. A trial run of
// bubblewrap that passed is kept for the rest of the boot in
// $XDG_RUNTIME_DIR/driftleaf/sandbox-trial, so later starts skip it.
#pragma once

#include <webkit2/webkit2.h>

#include "lib/sandbox_choice.h"

namespace driftleaf::shell {

// The choice made: on, or off with what is missing. `session_bus_reachable`:
// whether the application got onto the session bus.
SandboxChoice enable_web_sandbox(WebKitWebContext* context, bool session_bus_reachable);

}  // namespace driftleaf::shell
