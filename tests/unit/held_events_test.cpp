/*
 * Checks a queue that keeps event payloads by name until they are asked for. hold appends a
 * payload, holds tells whether a name has any waiting, and release hands them over oldest first
 * and empties that name alone, so a second release gives nothing.
 */
#include "lib/held_events.h"

#include <gtest/gtest.h>

namespace driftleaf {
namespace {

TEST(HeldEvents, OnlyEventsThePageMustNotMissAreHeld) {
  EXPECT_TRUE(HeldEvents::must_reach_page("open-pdf"));
  for (const char* transient : {"drag-enter", "drag-leave", "drag-drop", "close-requested", "other"}) {
    EXPECT_FALSE(HeldEvents::must_reach_page(transient)) << transient;
  }
}

TEST(HeldEvents, ReleasedOncePerNameInTheOrderTheyCame) {
  HeldEvents held;
  EXPECT_FALSE(held.holds("open-pdf"));
  held.hold("open-pdf", "\"/a.pdf\"");
  held.hold("other", "1");
  held.hold("open-pdf", "\"/b.pdf\"");
  EXPECT_TRUE(held.holds("open-pdf"));
  EXPECT_EQ(held.release("open-pdf"), (std::vector<std::string>{"\"/a.pdf\"", "\"/b.pdf\""}));
  EXPECT_FALSE(held.holds("open-pdf"));
  EXPECT_TRUE(held.release("open-pdf").empty());
  EXPECT_EQ(held.release("other"), std::vector<std::string>{"1"});
}

TEST(HeldEvents, AFullQueueDropsTheOldest) {
  HeldEvents held;
  // Two more events than fit: 0 and 1 are dropped, so the queue runs from 2 to kMaxPerName + 1.
  for (size_t i = 0; i < HeldEvents::kMaxPerName + 2; ++i) held.hold("open-pdf", std::to_string(i));
  const auto released = held.release("open-pdf");
  ASSERT_EQ(released.size(), HeldEvents::kMaxPerName);
  EXPECT_EQ(released.front(), "2");
  EXPECT_EQ(released.back(), std::to_string(HeldEvents::kMaxPerName + 1));
}

}  // namespace
}  // namespace driftleaf
