// What the shell's parts share for the life of the process: the library's
// launch state and file grants, and the one window with its web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "lib/commands.h"
#include "lib/data_file_queue.h"
#include "lib/dispatcher.h"
#include "lib/early_input.h"
#include "lib/file_grants.h"
#include "lib/first_view_plan.h"
#include "lib/held_events.h"
#include "lib/launch_pdf.h"

namespace driftleaf::shell {

// The app's own scheme: the page lives at driftleaf://localhost/index.html.
inline constexpr const char* kAppScheme = "driftleaf";
inline constexpr const char* kAppOrigin = "driftleaf://localhost";
// Local files handed over by the user: driftleaf-file://localhost/<encodeURIComponent(path)>.
inline constexpr const char* kLocalFileScheme = "driftleaf-file";

struct HostContext {
  LaunchPdf launch_pdf;
  FileGrants grants;  // what the page may read (every read route asks it)
  Dispatcher dispatcher{launch_pdf, grants};
  HeldEvents held_events;  // events waiting for the page to listen (main thread only)
  EarlyInput early_input;  // keys and clicks given while the page starts (main thread only)
  std::size_t inputs_given = 0;  // key presses and primary clicks given to the window (input_hold counts)
  bool page_committed = false;  // the page's document (with the bridge) has committed

  bool dev_server = false;   // page loaded from the development server
  bool automation = false;   // a WebDriver session may drive the window
  Paper paper = Paper::kDay; // the stored paper, read at start-up for the first frames
  int exit_status = 0;       // set when the first launch fails once its command line has returned

  GtkApplication* app = nullptr;     // not owned
  GtkWindow* window = nullptr;       // owned by GTK; null once destroyed
  WebKitWebView* web_view = nullptr; // owned by the window
  GtkWidget* launch_preview = nullptr;  // the native first view while it shows (weak)
  // Told of each key press (the page's name for it, "" for one it will not
  // act on) and click given while the page starts: the native first view
  // answers page turns. Set where the window is assembled.
  void (*answer_early_input)(HostContext& host, const std::string& key, KeyModifiers modifiers) = nullptr;
  bool launch_preview_done = false;     // the page showed its own first view

  // The data file's reads and writes, off the main thread. Last, so that it
  // finishes what it was given before the rest goes. A save also follows the
  // saved recent list in the grants (FileGrants locks for itself).
  DataFileQueue data_file{[this](std::string_view content) { return save_data(content, grants); }};

  // The origin the page runs under; local-file responses admit only it.
  std::string page_origin() const;
  // The first URL the window loads.
  std::string start_url() const;
};

}  // namespace driftleaf::shell
