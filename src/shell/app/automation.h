// WebDriver automation, only when DRIFTLEAF_AUTOMATION=1: WebKitWebDriver
// may then start a session that drives the one real window.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

inline constexpr const char* kAutomationEnv = "DRIFTLEAF_AUTOMATION";

bool automation_requested();

// Allows automation on `context` and answers new sessions with the main web view.
void enable_automation(WebKitWebContext* context, HostContext& host);

}  // namespace driftleaf::shell
