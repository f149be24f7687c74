// The switches the program answers on the terminal by itself, through
// GApplication's own option handling: --help (and -h) and --version. They
// print, exit 0, and never reach the session bus or the display. Every other
// argument, unknown switches included, goes on to the launch path as before,
// which ignores switches rather than failing on them.
#pragma once

#include <gio/gio.h>

namespace driftleaf::shell {

// Call before g_application_run().
void add_command_line_options(GApplication* app);

}  // namespace driftleaf::shell
