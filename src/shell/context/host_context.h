// What the shell's parts share for the life of the process: the library's
// launch state and local-file scope, and the one window with its web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "lib/dispatcher.h"
#include "lib/held_events.h"
#include "lib/launch_pdf.h"
#include "lib/first_view_plan.h"
#include "lib/local_file_scope.h"

namespace driftleaf::shell {

// The app's own scheme: the page lives at driftleaf://localhost/index.html.
inline constexpr const char* kAppScheme = "driftleaf";
inline constexpr const char* kAppOrigin = "driftleaf://localhost";
// Local files handed over by the user: driftleaf-file://localhost/<encodeURIComponent(path)>.
inline constexpr const char* kLocalFileScheme = "driftleaf-file";

struct HostContext {
  LaunchPdf launch_pdf;
  LocalFileScope scope;
  Dispatcher dispatcher{launch_pdf};
  HeldEvents held_events;  // events waiting for the page to listen (main thread only)
  bool page_committed = false;  // the page's document (with the bridge) has committed

  bool dev_server = false;   // page loaded from the development server
  bool automation = false;   // a WebDriver session may drive the window
  Paper paper = Paper::kDay; // the stored paper, read at start-up for the first frames

  GtkApplication* app = nullptr;     // not owned
  GtkWindow* window = nullptr;       // owned by GTK; null once destroyed
  WebKitWebView* web_view = nullptr; // owned by the window
  GtkWidget* launch_preview = nullptr;  // the native first view while it shows (weak)
  bool launch_preview_done = false;     // the page showed its own first view

  // The origin the page runs under; local-file responses admit only it.
  std::string page_origin() const;
  // The first URL the window loads.
  std::string start_url() const;
};

}  // namespace driftleaf::shell
