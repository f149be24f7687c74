// The native open dialog. args: {title?, filters?: [{name, extensions: [..]}]};
// single selection of files only. Resolves with the chosen path (now also
// readable through the local-file URL), or null when cancelled. The desktop
// portal's file chooser where one answers (unless GTK_USE_PORTAL=0), else
// GTK's own dialog, modal over the window.
#pragma once

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

void open_dialog(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);

// "*.pdf" matching any letter case: "*.[pP][dD][fF]".
std::string case_insensitive_glob(const std::string& extension);

}  // namespace driftleaf::shell
