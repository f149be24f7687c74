// Routes one host call from the page: the library's commands first, then the
// shell's own operations (window, displays, open dialog, URL opener, bridge
// notices), each checked against the permission table and its argument list.
// Anything else is rejected as not found.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

// `message` is the JSON text {"cmd": name, "args": {...}} sent by the bridge script.
void dispatch_call(HostContext& host, std::string_view message, const CallReplyPtr& reply);

}  // namespace driftleaf::shell
