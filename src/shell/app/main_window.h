// The one window "main": a GTK window holding the web view with the page.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

// Creates the window and its web view (once; later calls return the same
// window), starts loading the page and shows the window. Returns null and
// fills `error` when the web view cannot be set up.
// Sets up the web context once (sandbox, schemes, network, extensions, and
// automation when asked for): before the main loop first runs, so that a
// WebDriver session asked for at once finds automation allowed.
void prepare_web_context(HostContext& host);

GtkWindow* create_main_window(HostContext& host, GError** error);

}  // namespace driftleaf::shell
