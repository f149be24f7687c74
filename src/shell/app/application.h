// The GtkApplication behind the single-instance guard ("com.tamsel.app" on
// the session bus). The first launch creates the window and runs the set-up
// step; a later launch forwards its argv and working directory to the
// running one and exits 0. Without a session bus every launch runs alone.
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

// Runs until the window is closed; returns the process's exit status.
int run_application(HostContext& host, int argc, char** argv);

}  // namespace driftleaf::shell
