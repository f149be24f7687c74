// Holds the user's keys and clicks while the page starts (lib/early_input.h).
//
// From the window's creation the host keeps every key press and primary
// click given to the window from the web view, and records them (clicks on
// the host's first view reach the window, those beside it the web view). The
// page takes them with "window:take-held-input" once it
// listens, which ends the holding; without a taker the holding ends after
// kInputHoldLimitSeconds and what was held is let go.
//
// Every key press and primary click, held or not, is also counted and shown
// to the host's first view while it is up, which answers page turns itself
// (first_view/launch_preview.h).
#pragma once

#include "shell/context/host_context.h"

namespace driftleaf::shell {

inline constexpr unsigned kInputHoldLimitSeconds = 20;

void install_input_hold(GtkWindow* window, WebKitWebView* view, HostContext& host);

// The page's name for a key ("ArrowRight", "Home", "r", " "), or "" for a key
// the page has no use for (modifiers alone among them).
std::string page_key_name(guint keyval);

}  // namespace driftleaf::shell
