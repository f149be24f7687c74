// The web view's network: nothing outside the app's own schemes.
#pragma once

#include <webkit2/webkit2.h>

namespace driftleaf::shell {

// Sends every request of `context`'s network session that leaves the app's
// schemes (http, https, ws, wss) to a proxy address nothing can listen on,
// so that even a web process that ignores the page's policy cannot send
// anything out. The app's own schemes never use the network.
void refuse_outside_network(WebKitWebContext* context);

}  // namespace driftleaf::shell
