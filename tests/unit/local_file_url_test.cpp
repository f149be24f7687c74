/*
 * Checks that an escaped path decodes to an absolute UTF-8 path or to nothing. For instance,
 * %C3%A9 becomes the two bytes of a single é, while %FF is not valid UTF-8 and gives nullopt.
 */
#include "lib/local_file_url.h"

#include <gtest/gtest.h>

namespace driftleaf {
namespace {

TEST(DecodeLocalFilePath, AbsoluteUtf8PathsOnly) {
  struct Case {
    std::string_view escaped;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"%2Fhome%2Fa%2FMy%20Book.pdf", "/home/a/My Book.pdf"},
      {"/plain/path.pdf", "/plain/path.pdf"},
      {"%2Ftmp%2F%C3%A9.pdf", "/tmp/\u00e9.pdf"},
      {"%2Ftmp%2F%25.pdf", "/tmp/%.pdf"},
      {"relative.pdf", std::nullopt},
      {"%2Ftmp%2F%00.pdf", std::nullopt},
      {"%2Ftmp%2F%FF.pdf", std::nullopt},
      {"%2Ftmp%2F%zz.pdf", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_local_file_path(c.escaped), c.path) << c.escaped;
}

}  // namespace
}  // namespace driftleaf
