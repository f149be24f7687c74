// The launch document's first view, drawn natively over the web view from
// start-up until the reader page paints its own: the page the reader resumes
// at, fitted as the page fits it, on the same paper. The web engine needs
// longer to show anything than a native reader needs to show the document.
// The page itself is drawn by a helper in a sandbox (helper_launch.h): the
// host parses no PDF.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/context/host_context.h"

namespace driftleaf::shell {

// The web view inside the overlay the preview is laid on; the overlay is
// what goes into the window.
GtkWidget* stage_with_preview_layer(GtkWidget* web_view);

// Starts drawing `path`'s first view in the sandboxed helper, at the view
// the data file's text `data_text` keeps for it. Quietly does nothing when
// the helper cannot run (no bubblewrap), cannot open the file, finds the
// page may look otherwise than the reader page draws it, or the reader
// would show no single fitted page. Never waits on the main thread.
void start_launch_preview(HostContext& host, const std::string& path, std::string data_text);

// The user pressed `key` (the page's name for it), now held for the page:
// while the native view shows, a key that turns the page
// (lib/first_view_keys.h) has it draw the page the key leads to. Clicks and
// keys it does not answer must be held before this is called for the next.
void answer_held_key(HostContext& host, const std::string& key, KeyModifiers modifiers);

// The page shows its own view: the native one goes.
void end_launch_preview(HostContext& host);

}  // namespace driftleaf::shell
