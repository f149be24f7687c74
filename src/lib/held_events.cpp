#include "lib/held_events.h"

namespace driftleaf {
namespace {

struct EventRule {
  std::string_view name;
  bool held;
};

// Every event the host sends to the page.
constexpr EventRule kEventRules[] = {
    // A later launch handed over a file: the user asked for it to be opened.
    {"open-pdf", true},
    // Drag events describe where the pointer is now; by the time a page that
    // was still loading listens, the drag is over, so they are let go. (A
    // drop onto a page that was not listening yet showed no drop target
    // either, so nothing the user saw is lost.)
    {"drag-enter", false},
    {"drag-leave", false},
    {"drag-drop", false},
    // Asked of the page while the window waits to close; with no listener the
    // window closes at once, so there is nobody to deliver it to later.
    {"close-requested", false},
    // The web process runs without its sandbox: said once, when the page
    // (still starting when it is sent) listens.
    {"sandbox-off", true},
};

}  // namespace

bool HeldEvents::must_reach_page(std::string_view name) {
  for (const auto& rule : kEventRules) {
    if (rule.name == name) return rule.held;
  }
  return false;
}

void HeldEvents::hold(std::string_view name, std::string payload_json) {
  auto it = held_.find(name);
  if (it == held_.end()) it = held_.emplace(std::string(name), std::deque<std::string>{}).first;
  it->second.push_back(std::move(payload_json));
  while (it->second.size() > kMaxPerName) it->second.pop_front();
}

bool HeldEvents::holds(std::string_view name) const {
  const auto it = held_.find(name);
  return it != held_.end() && !it->second.empty();
}

std::vector<std::string> HeldEvents::release(std::string_view name) {
  const auto it = held_.find(name);
  if (it == held_.end()) return {};
  std::vector<std::string> events(std::make_move_iterator(it->second.begin()),
                                  std::make_move_iterator(it->second.end()));
  held_.erase(it);
  return events;
}

}  // namespace driftleaf
