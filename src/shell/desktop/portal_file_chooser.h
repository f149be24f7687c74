// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on
// the session bus): the open dialog of the user's desktop, shown for our
// window on X11 and Wayland alike. When no portal answers (none installed, no
// session bus, or a portal without a file chooser) the caller hears
// `unavailable` and shows its own dialog instead.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace driftleaf::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> globs;  // "*.[pP][dD][fF]"
};

enum class PortalOutcome { chosen, cancelled, unavailable };

// `path` is the chosen file's local path; empty unless `chosen`, and empty
// too when the chosen file has none.
using PortalDone = std::function<void(PortalOutcome outcome, const std::string& path)>;

// Asks for one file to open; `done` runs exactly once, on the main thread.
void portal_open_file(GtkWindow* parent, const std::string& title, const std::vector<FileFilter>& filters,
                      PortalDone done);

}  // namespace driftleaf::shell
