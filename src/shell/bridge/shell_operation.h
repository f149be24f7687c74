// The signature of a host operation the page can call: it answers through
// `reply`, now or later. Its arguments have been checked against its entry
// in the command table before it runs.
#pragma once

#include <nlohmann/json.hpp>

#include "shell/bridge/call_reply.h"
#include "shell/context/host_context.h"

namespace driftleaf::shell {

using ShellOperation = void (*)(HostContext& host, const nlohmann::json& args,
                                const CallReplyPtr& reply);

}  // namespace driftleaf::shell
