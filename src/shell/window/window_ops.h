// Window operations the page may ask for (fullscreen, maximise, position,
// show, focus). Changes of state resolve once the window manager has applied
// them (or after a short timeout), so a following query sees the new state.
// Arguments are checked before these run (see bridge_commands.cpp).
#pragma once

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

void window_is_fullscreen(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void window_set_fullscreen(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void window_is_maximized(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void window_maximize(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void window_unmaximize(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
// args {x, y}: the outer position in physical pixels.
void window_set_position(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void window_show(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);
void window_set_focus(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);

// Show, un-minimise, then focus: what a hand-over from a later launch does.
void raise_window(GtkWindow* window);

}  // namespace driftleaf::shell
