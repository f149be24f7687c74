/*
 * Checks which files may be read: those handed over or restored, told apart by the file a path
 * leads to and not by its spelling. The recent list can take files away but never add one. The
 * order of calls matters, because allows does more than answer: it also notes which document is
 * being read, and that one stays readable after it leaves the list, until another is read or
 * handed over.
 */
#include "lib/file_grants.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

TEST(FileGrants, AllowsOnlyHandedOverFilesHoweverSpelt) {
  TempDir dir;
  write_file(dir / "books/a.pdf", "%PDF-");
  write_file(dir / "books/b.pdf", "%PDF-");
  write_file(dir / "secret.txt", "secret");
  fs::create_directory(dir / "other");
  // The two links test opposite cases: this one has a harmless name in the granted file's folder
  // but leads to a file never granted, while alias.pdf lies elsewhere and leads to the granted
  // one.
  fs::create_symlink(dir / "secret.txt", dir / "books/innocent.pdf");
  fs::create_symlink(dir / "books/a.pdf", dir / "alias.pdf");

  FileGrants grants;
  EXPECT_FALSE(grants.allows((dir / "books/a.pdf").string())) << "nothing is allowed at first";
  ASSERT_TRUE(grants.grant((dir / "books/a.pdf").string()));
  EXPECT_FALSE(grants.grant((dir / "books").string())) << "folders cannot be allowed";
  EXPECT_FALSE(grants.grant((dir / "missing.pdf").string()));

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
  for (const auto& c : cases) EXPECT_EQ(grants.allows(c.path), c.allowed) << c.path;
  // The answer is the path of the real file, not the link asked for.
  EXPECT_EQ(grants.resolve((dir / "alias.pdf").string()), a);
}

TEST(FileGrants, RelativePathsResolveAgainstTheCurrentFolder) {
  TempDir dir;
  write_file(dir / "a.pdf", "%PDF-");
  const fs::path previous = fs::current_path();
  // The current folder belongs to the whole process, so it is set back below before the temporary
  // folder goes.
  fs::current_path(dir.path());
  FileGrants grants;
  EXPECT_TRUE(grants.grant("a.pdf"));
  // The relative grant was stored as a full path, so it matches this one and does not depend on
  // the current folder later.
  EXPECT_TRUE(grants.allows((dir / "a.pdf").string()));
  fs::current_path(previous);
  EXPECT_FALSE(grants.allows("a.pdf")) << "elsewhere, a.pdf names another (missing) file";
}

TEST(FileGrants, KeepsWhatTheRecentListKeepsAndNeverWidens) {
  TempDir dir;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) write_file(dir / name, "%PDF-");
  const std::string a = (dir / "a.pdf").string(), b = (dir / "b.pdf").string(), c = (dir / "c.pdf").string();
  FileGrants grants;
  ASSERT_TRUE(grants.grant(a));
  ASSERT_TRUE(grants.grant(b));
  // False means that the kept files did not change. Neither file has been in a list yet, so an
  // empty list does not count as their removal.
  EXPECT_FALSE(grants.follow_recents({})) << "a save before the open lands takes nothing away";
  EXPECT_TRUE(grants.allows(a) && grants.allows(b));
  // Now a is in the list and is kept; from here on, leaving the list takes it away.
  EXPECT_TRUE(grants.follow_recents({a, c}));
  EXPECT_EQ(grants.kept(), std::vector<std::string>{a}) << "c was never handed over";
  EXPECT_FALSE(grants.allows(c));
  EXPECT_TRUE(grants.allows(b)) << "a hand-over of this run stays readable until the run ends";
  // a leaves the list. The last file read was b, so a is not spared as the open document.
  EXPECT_TRUE(grants.follow_recents({}));
  EXPECT_FALSE(grants.allows(a)) << "out of the list while another file was being read";
  EXPECT_TRUE(grants.kept().empty());
}

TEST(FileGrants, TheOpenDocumentOutlivesItsRecentEntryUntilAnotherIsRead) {
  TempDir dir;
  write_file(dir / "open.pdf", "%PDF-");
  write_file(dir / "other.pdf", "%PDF-");
  const std::string open = (dir / "open.pdf").string(), other = (dir / "other.pdf").string();
  FileGrants grants;
  grants.restore({open, other, "relative.pdf"});
  EXPECT_EQ(grants.kept(), (std::vector<std::string>{open, other})) << "only absolute paths are restored";
  // This call makes it the document being read; the check after follow_recents rests on it.
  ASSERT_TRUE(grants.allows(open));
  EXPECT_TRUE(grants.follow_recents({other}));
  EXPECT_TRUE(grants.allows(open)) << "still the document being read";
  // Reading the other file ends the first one's stay, so these two checks cannot change places.
  EXPECT_TRUE(grants.allows(other));
  EXPECT_FALSE(grants.allows(open)) << "another document was read since";

  ASSERT_TRUE(grants.allows(other));
  // The list is now empty, and other is readable only as the document being read; the grant below
  // ends that.
  EXPECT_TRUE(grants.follow_recents({}));
  ASSERT_TRUE(grants.grant(open));
  EXPECT_FALSE(grants.allows(other)) << "a new hand-over ends the old document's stay";
}

TEST(FileGrants, RefusalTexts) {
  TempDir dir;
  write_file(dir / "given.pdf", "%PDF-");
  write_file(dir / "never.pdf", "%PDF-");
  FileGrants grants;
  ASSERT_TRUE(grants.grant((dir / "given.pdf").string()));
  // Removed after the grant, so this path alone gets "file not found". A path never handed over
  // gets the same text whether its file exists or not, which tells the page nothing about the
  // disk.
  fs::remove(dir / "given.pdf");
  struct Case {
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {(dir / "never.pdf").string(), "file not handed over"},
      {(dir / "missing.pdf").string(), "file not handed over"},
      {"/etc/passwd", "file not handed over"},
      {(dir / "given.pdf").string(), "file not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(granted_file(grants, c.path), (Outcome<std::string>{Failure{c.text}})) << c.path;
  }
}

}  // namespace
}  // namespace driftleaf
