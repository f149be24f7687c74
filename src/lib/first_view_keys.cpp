/*
 * Turns a key press into a page number through one shared key table, keeping no state: the caller
 * supplies the current page and must store the answer.
 */
#include "lib/first_view_keys.h"

#include <algorithm>

#include "lib/reader_values.h"

namespace driftleaf {

std::optional<int> page_after_key(std::string_view key, KeyModifiers modifiers, int page, int page_count) {
  if (modifiers.ctrl || modifiers.alt || modifiers.meta || page_count < 1) return std::nullopt;
  using values::Turn;
  for (const auto& row : values::kTurnKeys) {
    if (row.key != key) continue;
    switch (row.turn) {
      case Turn::kFirst: return 1;
      case Turn::kLast: return page_count;
      // On page 5 of 5 this gives 5, a key answered without moving, not nothing.
      case Turn::kForward: return std::clamp(page + 1, 1, page_count);
      case Turn::kBack: return std::clamp(page - 1, 1, page_count);
    }
  }
  return std::nullopt;
}

}  // namespace driftleaf
