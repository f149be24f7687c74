// What the page may ask of the window shell and its plugins.
#pragma once

#include <string>
#include <string_view>

namespace driftleaf {

// Operation names, "area:operation", e.g. "window:set-fullscreen",
// "event:listen", "dialog:open", "opener:open-url". See permissions.cpp for the table.
// Allowed only for the window "main". Which URLs "opener:open-url" may open
// is the opener's own rule (opener_allows), applied by the opener itself.
bool permission_allowed(std::string_view window_label, std::string_view operation);

// The rejection text for a refused operation.
std::string permission_denied_text(std::string_view operation);

}  // namespace driftleaf
