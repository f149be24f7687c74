// Key presses and clicks the user gives before the page can act on them (the
// window shows the host's first view while the page starts). The host holds
// them from the window's creation until the page takes them; the page then
// acts on them in order, so nothing typed or clicked during start-up is lost.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace driftleaf {

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
};

class EarlyInput {
 public:
  // Beyond this many the user is not waiting for the reader any more; later
  // input is let go.
  static constexpr std::size_t kMaxHeld = 64;

  // True until the page takes the input or nobody will.
  bool holding() const { return holding_; }
  // How many keys and clicks are held.
  std::size_t held_count() const { return held_.size(); }

  // `key` is the page's name for the key ("ArrowRight", "r", " ").
  void add_key(const std::string& key, KeyModifiers modifiers);
  // A primary-button click at (x, y) in the page's CSS pixels.
  void add_click(double x, double y);

  // Ends holding; the held input as a JSON array, oldest first:
  // {"type":"key","key":..,"ctrlKey":..,"altKey":..,"shiftKey":..,"metaKey":..}
  // or {"type":"click","x":..,"y":..}. Later calls answer "[]".
  std::string take();
  // Ends holding and lets the held input go (the page never came).
  void drop();

 private:
  void add(nlohmann::json entry);

  bool holding_ = true;
  nlohmann::json held_ = nlohmann::json::array();
};

}  // namespace driftleaf
