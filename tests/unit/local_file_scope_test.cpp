/*
 * Checks the set of files that may be read, and the decoding of an escaped path. allow takes an
 * existing file, after which allows accepts other spellings that lead to that same file. Files are
 * compared by where the path really leads, not by its text: a link to an allowed file passes,
 * while a link inside the same folder that leads to another file does not.
 */
#include "lib/local_file_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

TEST(LocalFileScope, AllowsOnlyHandedOverFilesHoweverSpelt) {
  TempDir dir;
  write_file(dir / "books/a.pdf", "%PDF-");
  write_file(dir / "books/b.pdf", "%PDF-");
  write_file(dir / "secret.txt", "secret");
  fs::create_directory(dir / "other");
  fs::create_symlink(dir / "secret.txt", dir / "books/innocent.pdf");
  fs::create_symlink(dir / "books/a.pdf", dir / "alias.pdf");

  LocalFileScope scope;
  EXPECT_FALSE(scope.allows((dir / "books/a.pdf").string())) << "nothing is allowed at first";
  ASSERT_TRUE(scope.allow((dir / "books/a.pdf").string()));
  EXPECT_FALSE(scope.allow((dir / "books").string())) << "folders cannot be allowed";
  EXPECT_FALSE(scope.allow((dir / "missing.pdf").string()));

  const std::string a = (dir / "books/a.pdf").string();
  struct Case {
    std::string path;
    bool allowed;
  };
  const Case cases[] = {
      {a, true},
      {(dir / "books/../books/./a.pdf").string(), true},
      {(dir / "other/../books/a.pdf").string(), true},
      {(dir / "alias.pdf").string(), true},  // a link to the allowed file is the same file
      {(dir / "books//a.pdf").string(), true},
      {(dir / "books/b.pdf").string(), false},
      {(dir / "books/a.pdf/../b.pdf").string(), false},
      {(dir / "books/../secret.txt").string(), false},
      {(dir / "books/innocent.pdf").string(), false},
      {(dir / "books").string(), false},
      {"", false},
      {"/etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scope.allows(c.path), c.allowed) << c.path;
  // The answer is the real file, not the link that was asked for.
  EXPECT_EQ(scope.resolve((dir / "alias.pdf").string()), a);
}

TEST(LocalFileScope, RelativePathsResolveAgainstTheCurrentFolder) {
  TempDir dir;
  write_file(dir / "a.pdf", "%PDF-");
  // The current folder belongs to the whole process, so it is saved here and put back before the
  // temporary folder goes away.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  LocalFileScope scope;
  EXPECT_TRUE(scope.allow("a.pdf"));
  EXPECT_TRUE(scope.allows((dir / "a.pdf").string()));
  fs::current_path(previous);
  EXPECT_FALSE(scope.allows("a.pdf")) << "elsewhere, a.pdf names another (missing) file";
}

TEST(DecodeLocalFilePath, AbsoluteUtf8PathsOnly) {
  struct Case {
    std::string_view escaped;
    std::optional<std::string> path;
  };
  // Escapes are decoded once: %2F gives a slash and %25 a plain percent sign. Refused are a NUL,
  // which would end the path early in C calls, a byte that is not UTF-8, a broken escape, and text
  // that does not start with a slash after decoding, the empty one included.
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
