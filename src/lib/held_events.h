// Host events the page must not miss. The host sends an event to the
// listeners the page has at that moment; one of these that no listener took
// (the page was still starting, or reloading) is held here and delivered, in
// order, once the page listens to it.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace driftleaf {

class HeldEvents {
 public:
  // More than this many events of one name waiting means the page is not
  // coming back; the oldest are dropped first.
  static constexpr std::size_t kMaxPerName = 32;

  // True for the events that are held when no listener takes them (see the
  // table in held_events.cpp); every other event is sent once, or missed.
  static bool must_reach_page(std::string_view name);

  // Keeps the event's JSON payload behind those held before it.
  void hold(std::string_view name, std::string payload_json);
  bool holds(std::string_view name) const;
  // Every held payload of `name`, oldest first; none are held afterwards.
  std::vector<std::string> release(std::string_view name);

 private:
  std::map<std::string, std::deque<std::string>, std::less<>> held_;
};

}  // namespace driftleaf
