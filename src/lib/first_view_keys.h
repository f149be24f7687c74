// The keys the host's first view answers itself while the page starts: those
// the reader page certainly takes as a move between pages of a single fitted
// page (its navigation keys without Ctrl, Alt or Meta: arrows, Page Up and
// Down, Home and End, from their one table, turnKeys in
// data/reader-values.json). The page still acts on every held
// key once it is up, and so ends on the page the first view showed. The
// page's navigation keys keep their meaning in right-to-left languages.
#pragma once

#include <optional>
#include <string_view>

#include "lib/early_input.h"

namespace driftleaf {

// The page the reader shows after `key` (the page's name for it) on page
// `page` of page_count, or nothing when the first view does not answer the
// key. A turn past either end stays, as the page's does.
std::optional<int> page_after_key(std::string_view key, KeyModifiers modifiers, int page, int page_count);

}  // namespace driftleaf
