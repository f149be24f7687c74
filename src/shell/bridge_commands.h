// Routes one host call from the page: the library's commands first, then the
// shell's own operations (window, displays, open dialog, URL opener, bridge
// notices), each checked against the permission table and its argument list.
// Anything else is rejected as not found.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/call_reply.h"
#include "shell/host_context.h"

namespace driftleaf::shell {

// A shell operation: answers through `reply`, now or later. Its arguments
// have been checked against its entry in the table of bridge_commands.cpp.
using ShellOperation = void (*)(HostContext& host, const nlohmann::json& args,
                                const CallReplyPtr& reply);

// `message` is the JSON text {"cmd": name, "args": {...}} sent by the bridge script.
void dispatch_call(HostContext& host, std::string_view message, const CallReplyPtr& reply);

}  // namespace driftleaf::shell
