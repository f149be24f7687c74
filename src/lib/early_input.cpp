/*
 * Holds early keys and clicks as a JSON array until take() or drop() ends holding for good;
 * nothing here sets holding_ back to true.
 */
#include "lib/early_input.h"

#include <utility>

namespace driftleaf {

void EarlyInput::add(nlohmann::json entry) {
  // When the array is full, the oldest entries stay and newer input is dropped.
  if (!holding_ || held_.size() >= kMaxHeld) return;
  held_.push_back(std::move(entry));
}

void EarlyInput::add_key(const std::string& key, KeyModifiers modifiers) {
  if (key.empty()) return;
  add({{"type", "key"},
       {"key", key},
       {"ctrlKey", modifiers.ctrl},
       {"altKey", modifiers.alt},
       {"shiftKey", modifiers.shift},
       {"metaKey", modifiers.meta}});
}

void EarlyInput::add_click(double x, double y) { add({{"type", "click"}, {"x", x}, {"y", y}}); }

std::string EarlyInput::take() {
  holding_ = false;
  std::string json = held_.dump();
  held_ = nlohmann::json::array();
  return json;
}

void EarlyInput::drop() {
  holding_ = false;
  held_ = nlohmann::json::array();
}

}  // namespace driftleaf
