// The one request the reader makes to the outside world: at start-up, when
// neither a stored choice nor the desktop's languages name one of its
// languages, the page asks for the country the network places it in. The
// host makes that request, so the page itself needs no network at all.
#pragma once

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

// No args: resolves with the trace endpoint's answer as text, or null when
// there is none within 2.5 s (no network, a refused or stalled request).
void country_trace(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);

}  // namespace driftleaf::shell
