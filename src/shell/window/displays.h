// Display queries: every display, the primary one, and the one holding the
// window. A display is {name, position:{x,y}, size:{width,height},
// workArea:{position:{x,y}, size:{width,height}}, scaleFactor}, in physical pixels.
#pragma once

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

void displays_all(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void displays_primary(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void displays_current(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);

}  // namespace driftleaf::shell
