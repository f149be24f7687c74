#include "lib/first_view_keys.h"

#include <algorithm>

namespace driftleaf {

namespace {

struct PageKey {
  std::string_view key;
  int step;  // 1 or -1; 0 for Home, 2 for End
};

constexpr PageKey kPageKeys[] = {
    {"ArrowRight", 1}, {"ArrowDown", 1}, {"PageDown", 1}, {"ArrowLeft", -1},
    {"ArrowUp", -1},   {"PageUp", -1},   {"Home", 0},     {"End", 2},
};

}  // namespace

std::optional<int> page_after_key(std::string_view key, KeyModifiers modifiers, int page, int page_count) {
  if (modifiers.ctrl || modifiers.alt || modifiers.meta || page_count < 1) return std::nullopt;
  for (const auto& row : kPageKeys) {
    if (row.key != key) continue;
    if (row.step == 0) return 1;
    if (row.step == 2) return page_count;
    return std::clamp(page + row.step, 1, page_count);
  }
  return std::nullopt;
}

}  // namespace driftleaf
