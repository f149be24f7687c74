/*
 * Holds keys and clicks that come before the page can take them, and hands them over once, as a
 * JSON array in order of arrival. Both take and drop end the holding: input added later is let go,
 * and another take gives an empty array.
 */
#include "lib/early_input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace driftleaf {
namespace {

TEST(EarlyInput, TakenOnceInOrderThenNoLongerHeld) {
  EarlyInput input;
  EXPECT_TRUE(input.holding());
  input.add_key("ArrowRight", {});
  input.add_click(12.5, 40);
  input.add_key("o", {.ctrl = true});
  input.add_key("", {});  // a key the page has no name for
  const auto taken = nlohmann::json::parse(input.take());
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0]["key"], "ArrowRight");
  EXPECT_EQ(taken[0]["ctrlKey"], false);
  EXPECT_EQ(taken[1], (nlohmann::json{{"type", "click"}, {"x", 12.5}, {"y", 40}}));
  EXPECT_EQ(taken[2]["ctrlKey"], true);
  EXPECT_FALSE(input.holding());
  // After the page took them, input reaches the page itself.
  input.add_key("ArrowLeft", {});
  EXPECT_EQ(input.take(), "[]");
}

TEST(EarlyInput, KeepsTheFirstInputWhenFullAndLetsAllGoWhenDropped) {
  EarlyInput input;
  for (size_t i = 0; i < EarlyInput::kMaxHeld + 3; ++i) input.add_click(static_cast<double>(i), 0);
  const auto taken = nlohmann::json::parse(input.take());
  ASSERT_EQ(taken.size(), EarlyInput::kMaxHeld);
  // Clicks are numbered from 0, so the last one kept is kMaxHeld - 1; the three after it were let
  // go.
  EXPECT_EQ(taken.back()["x"], static_cast<double>(EarlyInput::kMaxHeld - 1));

  EarlyInput dropped;
  dropped.add_key("Home", {});
  dropped.drop();
  EXPECT_FALSE(dropped.holding());
  EXPECT_EQ(dropped.take(), "[]");
}

}  // namespace
}  // namespace driftleaf
