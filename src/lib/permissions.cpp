#include "lib/permissions.h"

#include <algorithm>
#include <iterator>

#include "lib/app_config.h"

namespace driftleaf {
namespace {

// Everything the page may ask of the shell. Anything not listed (closing,
// hiding, minimising, resizing or retitling the window, new windows, save or
// message dialogs, app/menu/tray/path/image helpers) is refused.
constexpr std::string_view kAllowed[] = {
    // Window: read-only queries.
    "window:inner-position", "window:outer-position", "window:inner-size", "window:outer-size",
    "window:scale-factor", "window:available-monitors", "window:current-monitor",
    "window:primary-monitor", "window:monitor-from-point", "window:cursor-position", "window:can-place",
    "window:is-fullscreen", "window:is-maximized", "window:is-minimized", "window:is-focused",
    "window:is-visible", "window:is-decorated", "window:is-resizable", "window:is-closable",
    "window:is-maximizable", "window:is-minimizable", "window:is-enabled",
    "window:is-always-on-top", "window:title", "window:theme", "window:get-all-windows",
    // Window: the changing operations the reader needs.
    "window:show", "window:set-focus", "window:set-fullscreen", "window:set-position",
    "window:maximize", "window:unmaximize", "window:internal-toggle-maximize",
    // The page painting its first view, which ends the native one.
    "window:first-view-shown",
    // The keys and clicks held for the page while it started.
    "window:take-held-input",
    // Events between page and host; "bridge:listening" is the bridge telling
    // the host that the page now listens to an event.
    "event:listen", "event:unlisten", "event:emit", "event:emit-to", "bridge:listening",
    // Native open dialog: open only.
    "dialog:open",
    // URL opener; the opener admits only the tip page (opener_allows()).
    "opener:open-url",
    // The start-up country lookup, made by the host (the page has no network).
    "locale:country-trace",
    // The document's web and mail links (document_link_allowed()).
    "opener:open-link",
    // Printing a file the user handed over, through the desktop's print dialog.
    "print:document",
};

}  // namespace

bool permission_allowed(std::string_view window_label, std::string_view operation) {
  if (window_label != config::kWindowLabel) return false;
  return std::find(std::begin(kAllowed), std::end(kAllowed), operation) != std::end(kAllowed);
}

std::string permission_denied_text(std::string_view operation) {
  return std::string(operation) + " not allowed";
}

}  // namespace driftleaf
