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

// The user gave a key press or a click (host.inputs_given counts it): `key`
// is the page's name for a key the page will act on, "" for a click or a key
// it will not. While the native view shows and everything given since the
// window came was a page turn (lib/first_view_keys.h), it draws the page the
// keys lead to; after anything else it answers no more.
void answer_early_key(HostContext& host, const std::string& key, KeyModifiers modifiers);

// The page shows its own view: the native one goes.
void end_launch_preview(HostContext& host);

}  // namespace driftleaf::shell
