// The page <-> host bridge: a user script defines window.__DRIFTLEAF__ at
// document start (top frame only); its calls arrive here as script messages
// with a reply, and host events go back through window.__DRIFTLEAF_EMIT__.
#pragma once

#include <string>
#include <string_view>

#include "shell/host_context.h"

namespace driftleaf::shell {

// Installs the bridge script and the message handler into the view's
// content manager (before the view is created).
void install_bridge(WebKitUserContentManager* manager, HostContext& host);

// Delivers a host event to every listener of the page; a page that has not
// subscribed yet misses it. `payload_json` is a JSON text.
void emit_host_event(HostContext& host, std::string_view name, const std::string& payload_json);

}  // namespace driftleaf::shell
