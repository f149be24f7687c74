// Files dragged onto the window reach the page as the host events
// "drag-enter", "drag-leave" and "drag-drop" ({paths: [...], position: {x, y}}).
// The web view's own drop handling is off, so a drop never navigates the page.
// Dropped files become readable through the local-file URL.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

void install_drop_target(GtkWindow* window, WebKitWebView* view, HostContext& host);

}  // namespace driftleaf::shell
