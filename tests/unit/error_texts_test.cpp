#include "lib/error_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace driftleaf {
namespace {

using namespace std::string_literals;

// Every text reaches the page as a JSON string, so a caller's bytes that are
// not UTF-8 (a bad command name) come back replaced, never raw.
TEST(ErrorTexts, NamesFromTheCallerStayUtf8) {
  struct Case {
    std::string command;
    std::string text;
  };
  const Case cases[] = {
      {"load_dat", "command `load_dat` not found"},
      {"\xc3\xa9t\xc3\xa9", "command `\xc3\xa9t\xc3\xa9` not found"},
      {"pdf_fi\xdd\xdd" "le", "command `pdf_fi\xef\xbf\xbd\xef\xbf\xbd" "le` not found"},
      {"a\0b"s, "command `a\xef\xbf\xbd" "b` not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(command_not_found_text(c.command), c.text);
  }
  EXPECT_EQ(invalid_argument_text("x\xff", "l\xfe", "a number"),
            "invalid argument `l\xef\xbf\xbd` for command `x\xef\xbf\xbd`: expected a number");
}

}  // namespace
}  // namespace driftleaf
