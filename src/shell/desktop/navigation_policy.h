// Keeps the main frame on the app's own page: mailto: goes to the desktop's
// mail program, URLs the opener rule admits open in the default browser,
// everything else is refused. No second window or web view is ever created.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

void install_navigation_policy(WebKitWebView* view, HostContext& host);

}  // namespace driftleaf::shell
