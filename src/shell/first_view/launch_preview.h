// The launch document's first view, drawn natively over the web view from
// start-up until the reader page paints its own: the page the reader resumes
// at, fitted as the page fits it, on the same paper. The web engine needs
// longer to show anything than a native reader needs to show the document.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/context/host_context.h"

namespace driftleaf::shell {

// The web view inside the overlay the preview is laid on; the overlay is
// what goes into the window.
GtkWidget* stage_with_preview_layer(GtkWidget* web_view);

// Starts drawing `path`'s first view. Quietly does nothing when poppler
// cannot open the file or the reader would show no single fitted page.
void start_launch_preview(HostContext& host, const std::string& path);

// The page shows its own view: the native one goes.
void end_launch_preview(HostContext& host);

}  // namespace driftleaf::shell
