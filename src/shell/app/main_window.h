// The one window "main": a GTK window holding the web view with the page.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

// Creates the window and its web view (once; later calls return the same
// window), starts loading the page and shows the window. Returns null and
// fills `error` when the web view cannot be set up.
GtkWindow* create_main_window(HostContext& host, GError** error);

}  // namespace driftleaf::shell
