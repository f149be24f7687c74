#include "lib/jpx_filter_name.h"

#include <gtest/gtest.h>

#include <string>

namespace driftleaf {
namespace {

TEST(JpxFilterName, FindsOnlyWholeNamesOfTheFilter) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    bool found;
  };
  const Case cases[] = {
      {"<< /Filter /JPXDecode /Length 9 >>", true},
      {"/Filter[/JPXDecode]", true},
      {"/Filter /JPX>>", true},                // the short form the reader's engine takes too
      {"/JPXDecode", true},                    // at the very end
      {"/JPX#44ecode ", true},                 // escapes decoded
      {"/#4a#50#58Decode\n", true},
      {"/#4A#50X\r", true},
      {"/JPX\0"s, true},                       // NUL is whitespace
      {"/JPXDecodeX ", false},                 // another name
      {"/JPXD ", false},
      {"/JP ", false},
      {"/XJPX ", false},
      {"JPXDecode ", false},                   // not a name
      {"\x91JPX\x07\xfe"s + "JPXDecode", false},  // the letters inside compressed data
      {"/JPX#4 ", false},                      // a broken escape stays as written
      {"/JPX#4x ", false},
      {"/JPX##44ecode ", false},
      {"/#JPX ", false},
      {"", false},
      {"/", false},
      {"//JPX/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(holds_jpx_filter_name(c.bytes), c.found) << c.bytes;
}

}  // namespace
}  // namespace driftleaf
