// Keeps the main frame on the app's own page: mailto: goes to the desktop's
// mail program, URLs the opener rule admits open in the default browser,
// everything else is refused. No second window or web view is ever created.
#pragma once

#include "shell/host_context.h"

namespace driftleaf::shell {

void install_navigation_policy(WebKitWebView* view, HostContext& host);

// Whether the main frame may show `uri` (the app's scheme, or the
// development server's page in development mode).
bool main_frame_may_show(const HostContext& host, const char* uri);

}  // namespace driftleaf::shell
