// Closing the window waits, briefly, for the page to write what it holds.
//
// On the window's delete-event (close button, Alt+F4, the window manager's
// close) the host keeps the window and emits the host event
// "close-requested" (payload null). It closes the window once every promise
// the page's listeners returned has settled, at once when no listener is
// subscribed or the page cannot be reached, and after kCloseHoldMs at the
// latest.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

inline constexpr unsigned kCloseHoldMs = 1000;

void install_close_hold(GtkWindow* window, HostContext& host);

}  // namespace driftleaf::shell
