#include "lib/args.h"

#include <gtest/gtest.h>

namespace driftleaf {
namespace {

TEST(NormalizeLaunchArg, PlainPathStaysUnchanged) {
  EXPECT_EQ(normalize_launch_arg("/home/a/book.pdf"), "/home/a/book.pdf");
}

}  // namespace
}  // namespace driftleaf
