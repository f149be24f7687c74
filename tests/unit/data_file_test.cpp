/*
 * Runs the data file's load, save and legacy migration against a real temporary folder tree, with
 * the environment variables that decide the paths pointed into it. Failures come from real
 * conditions: a folder where a file belongs, a link to nothing, a limit on file size. After a call
 * the tests compare the bytes on disk and the folder's listing as well as the result, so a stray
 * temporary file or a second copy of damaged data shows up too.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "lib/commands.h"
#include "lib/data_file.h"
#include "lib/data_path.h"
#include "lib/file_grants.h"
#include "lib/os_error.h"
#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// A whole outcome to compare with: a Failure is the other alternative, so it can never equal this.
const Outcome<Done> kSaved{Done{}};

// load_data's text, or "error: <text>" when it failed.
std::string load() {
  // failure_of points to nothing on success, so std::get below runs only when the text is held.
  const auto loaded = load_data();
  if (const Failure* failure = failure_of(loaded)) return "error: " + failure->text;
  return std::get<std::string>(loaded);
}

// Limits the size of files this process writes (a full disk, for the
// purpose of the test); writes past it fail with EFBIG instead of a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignored before the limit drops, because the default action of SIGXFSZ ends the process at
    // the first write past it.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    // Lowers the soft limit only. An unprivileged process that lowered the hard one could not
    // raise it again in the destructor.
    small.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  // Undone in reverse order: the signal stays ignored for as long as the small limit holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  // Tests assert this first, since without the limit the write would succeed and the failure they
  // wait for would not come.
  bool ok() const { return ok_; }

 private:
  struct rlimit saved_ {};
  void (*saved_handler_)(int) = nullptr;
  bool ok_ = false;
};

// The data folder's entries but the grant file (grant_file_test.cpp).
std::vector<fs::path> entries_of(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != "grants.json") names.push_back(entry.path().filename());
  }
  // A directory is listed in no set order. Sorted, the names can be compared with a literal list,
  // and "data.json" comes before the longer "data.json.damaged-...".
  std::sort(names.begin(), names.end());
  return names;
}

// Members are built in the order declared: the folder first, then the variables that point into
// it, then the expected paths. They go in reverse, so the folder outlasts the variables.
class DataFile : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedEnv xdg_{"XDG_DATA_HOME", (dir_ / "xdg").string()};
  ScopedEnv home_{"HOME", (dir_ / "home").string()};
  ScopedEnv appdata_{"APPDATA", (dir_ / "appdata").string()};
  const fs::path data_ = dir_ / "xdg" / "com.tamsel.app" / "data.json";
  const fs::path legacy_ = dir_ / "appdata" / "Tamsel" / "data.json";
  FileGrants grants_;
};

TEST_F(DataFile, Locations) {
  using Path = Outcome<fs::path>;
  EXPECT_EQ(data_file_path(), Path{data_});
  EXPECT_EQ(legacy_data_file_path(), legacy_);
  {
    ScopedEnv relative("XDG_DATA_HOME", "relative/dir");
    EXPECT_EQ(data_file_path(), Path{dir_ / "home/.local/share/com.tamsel.app/data.json"})
        << "a relative XDG_DATA_HOME is ignored";
  }
  {
    ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(data_file_path(), Path{dir_ / "home/.local/share/com.tamsel.app/data.json"});
  }
  // Unset, empty and not UTF-8 each mean there is no legacy place, told by nullopt and not by a
  // Failure.
  for (const auto& bad : {std::optional<std::string>{}, std::optional<std::string>{""},
                          std::optional<std::string>{"/x/\xff"}}) {
    ScopedEnv appdata("APPDATA", bad);
    EXPECT_EQ(legacy_data_file_path(), std::nullopt);
  }
}

TEST_F(DataFile, SaveCreatesFolderAndLoadReturnsBytesUnchanged) {
  EXPECT_EQ(load(), "");
  // The comparison with these exact bytes catches a load that strips the mark and a save that adds
  // a newline.
  const std::string content = "\xef\xbb\xbf{\"a\":\"\xc3\xa9\"}";  // BOM, no trailing newline
  EXPECT_EQ(save_data(content, grants_), kSaved);
  EXPECT_EQ(read_file(data_), content);
  EXPECT_EQ(load(), content);
  // Empty content is a save like any other: the listing below still finds data.json, now with no
  // bytes in it.
  EXPECT_EQ(save_data("", grants_), kSaved);
  EXPECT_EQ(load(), "");
  EXPECT_EQ(entries_of(data_.parent_path()), std::vector<fs::path>{"data.json"})
      << "no temporary file is left behind";
}

TEST_F(DataFile, NewFileIsPrivateAndAReplacedFileKeepsItsMode) {
  ASSERT_EQ(save_data("{}", grants_), kSaved);
  EXPECT_EQ(fs::status(data_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // From 0600 to 0640 by hand. A second save that gave its file the mode of a new one would take
  // the group's right away again.
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(data_, shared);
  ASSERT_EQ(save_data("{\"a\":1}", grants_), kSaved);
  EXPECT_EQ(fs::status(data_).permissions(), shared);
}

TEST_F(DataFile, LoadReadsAbsentAndNonUtf8FilesAsEmpty) {
  EXPECT_EQ(load(), "") << "no data folder";
  fs::create_directories(data_.parent_path());
  EXPECT_EQ(load(), "") << "no data file";
  fs::create_symlink(dir_ / "nowhere.json", data_);
  EXPECT_EQ(load(), "") << "a link to nothing";
  fs::remove(data_);
  write_file(data_, "{\"a\":\"\xff\"}");
  EXPECT_EQ(load(), "") << "not UTF-8 (kept aside first)";
}

// A data file that is there but cannot be read is reported, not read as an
// empty store that the page's first save would write over. (Tests may run as
// root, for whom no file mode blocks a read; a folder in its place fails the
// read all the same.)
TEST_F(DataFile, LoadReportsADataFileThatCannotBeRead) {
  // Makes data.json itself a folder, and one that is not empty; the child shows afterwards that
  // nothing was cleared away.
  fs::create_directories(data_ / "inside");
  EXPECT_EQ(load(), "error: " + os_error_text(EISDIR));
  EXPECT_TRUE(fs::exists(data_ / "inside"));
}

// When damaged content cannot be kept aside, load_data fails, so the page
// does not replace the only copy of it.
TEST_F(DataFile, LoadFailsWhenTheDamagedCopyCannotBeKept) {
  // 12 characters and 4096 spaces, far over the limit of 64 bytes below, so the copy fails
  // part-way.
  const std::string damaged = "{\"progress\":" + std::string(4096, ' ');  // cut short
  write_file(data_, damaged);
  std::string loaded;
  {
    // The limit holds for the whole process, even for a test log sent to a file, so it covers the
    // one call and the checks come after it.
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.ok());
    loaded = load();
  }
  EXPECT_EQ(loaded, "error: " + os_error_text(EFBIG));
  EXPECT_EQ(read_file(data_), damaged);
  // The half-written copy is gone as well; only the original is left.
  EXPECT_EQ(entries_of(data_.parent_path()), std::vector<fs::path>{"data.json"});
  EXPECT_EQ(load(), damaged) << "kept once the copy can be written";
  // The data file and its one copy, made by the load just above.
  EXPECT_EQ(entries_of(data_.parent_path()).size(), 2u);
}

TEST_F(DataFile, LegacyMigration) {
  write_file(legacy_, "{\"legacy\":1}");
  EXPECT_EQ(load(), "{\"legacy\":1}");
  EXPECT_TRUE(fs::exists(legacy_)) << "the legacy file stays";

  write_file(legacy_, "{\"legacy\":2}");
  EXPECT_EQ(load(), "{\"legacy\":1}") << "with a data file the legacy one is not read";

  // With the data file gone, the legacy one counts again for the next call, here a save and not a
  // load.
  fs::remove(data_);
  EXPECT_EQ(save_data("{\"new\":1}", grants_), kSaved);
  EXPECT_EQ(read_file(data_), "{\"new\":1}") << "migration ran, then the save replaced it";
  EXPECT_EQ(read_file(legacy_), "{\"legacy\":2}") << "the legacy file is never written";

  fs::remove(data_);
  fs::create_directory(data_);
  // Called directly, because load_data would report the folder as an error of its own.
  migrate_legacy_data();
  EXPECT_TRUE(fs::is_directory(data_)) << "anything at the data path stops the migration";
}

TEST_F(DataFile, MigrationWithoutLegacyFileDoesNothing) {
  // Neither value gives a usable legacy path, and the data folder must not be created on the way
  // to finding that out.
  for (const auto& appdata : {std::optional<std::string>{}, std::optional<std::string>{"rel"}}) {
    ScopedEnv env("APPDATA", appdata);
    migrate_legacy_data();
    EXPECT_FALSE(fs::exists(data_.parent_path()));
  }
  fs::create_directories(legacy_);  // a folder where the file should be
  migrate_legacy_data();
  EXPECT_FALSE(fs::exists(data_));
}

TEST_F(DataFile, SaveOntoAFolderFailsWithOsErrorAndKeepsIt) {
  fs::create_directories(data_ / "inside");
  const auto result = save_data("{}", grants_);
  ASSERT_TRUE(std::holds_alternative<Failure>(result));
  // 21 is EISDIR on Linux. Only the end of the text is compared, which leaves the system's wording
  // free.
  EXPECT_TRUE(std::get<Failure>(result).text.ends_with(" (os error 21)"))
      << std::get<Failure>(result).text;
  EXPECT_TRUE(fs::exists(data_ / "inside"));
  EXPECT_EQ(entries_of(data_.parent_path()), std::vector<fs::path>{"data.json"});
}

TEST_F(DataFile, SaveWhenTheFolderCannotBeCreatedFailsWithOsError) {
  // The folder would have to be made below a plain file, which fails with ENOTDIR, 20 on Linux.
  write_file(dir_ / "xdg", "a file where the data folder's parent should be");
  const auto result = save_data("{}", grants_);
  ASSERT_TRUE(std::holds_alternative<Failure>(result));
  EXPECT_TRUE(std::get<Failure>(result).text.ends_with(" (os error 20)"))
      << std::get<Failure>(result).text;
}

// A write that fails half-way (here: the file size limit, standing in for a
// full disk) must leave the previous data file exactly as it was.
TEST_F(DataFile, FailedWriteLeavesTheOldFileIntact) {
  const std::string old_content = "{\"bookmarks\":[1,2,3]}";
  ASSERT_EQ(save_data(old_content, grants_), kSaved);

  Outcome<Done> result;
  {
    // The old content has 21 bytes and the new one 4098. A save that wrote in place would fail
    // after 8 bytes with the old text already lost.
    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.ok());
    result = save_data(std::string(4096, ' ') + "{}", grants_);
  }

  ASSERT_TRUE(std::holds_alternative<Failure>(result));
  // 27 is EFBIG on Linux, the error of a write past the limit.
  EXPECT_TRUE(std::get<Failure>(result).text.ends_with(" (os error 27)"))
      << std::get<Failure>(result).text;
  EXPECT_EQ(read_file(data_), old_content);
  EXPECT_EQ(entries_of(data_.parent_path()), std::vector<fs::path>{"data.json"});
}

TEST_F(DataFile, LoadRemovesOnlyOldLeftOversOfInterruptedSaves) {
  ASSERT_EQ(save_data("{}", grants_), kSaved);
  const fs::path folder = data_.parent_path();
  // Only .data.json.abc123 meets all the conditions for removal: the data file's name in front,
  // six characters after it, and age. young1 has the right form but is new, as the file of a
  // running save would be; toolong1 has eight characters; the last belongs to another file.
  for (const char* name : {".data.json.abc123", ".data.json.young1", ".data.json.toolong1",
                           ".other.json.abc123"}) {
    write_file(folder / name, "{\"half\":");
  }
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {".data.json.abc123", ".data.json.toolong1", ".other.json.abc123"}) {
    fs::last_write_time(folder / name, old_time);
  }
  EXPECT_EQ(load(), "{}");
  EXPECT_EQ(entries_of(folder),
            (std::vector<fs::path>{".data.json.toolong1", ".data.json.young1",
                                   ".other.json.abc123", "data.json"}));
}

TEST_F(DataFile, SaveWritesThroughALinkedDataFile) {
  write_file(dir_ / "elsewhere.json", "{}");
  fs::create_directories(data_.parent_path());
  fs::create_symlink(dir_ / "elsewhere.json", data_);
  EXPECT_EQ(save_data("{\"x\":1}", grants_), kSaved);
  // A rename onto the link itself would put a plain file in its place and leave elsewhere.json at
  // "{}".
  EXPECT_TRUE(fs::is_symlink(data_));
  EXPECT_EQ(read_file(dir_ / "elsewhere.json"), "{\"x\":1}");
}

TEST_F(DataFile, DamagedFileIsKeptBesideBeforeThePageSavesOverIt) {
  const std::string damaged = "{\"progress\":{\"a.pdf|10\":{\"page\":4}";  // cut short
  write_file(data_, damaged);
  EXPECT_EQ(load(), damaged) << "the page decides what to make of it";
  // The second load meets the same bytes and must find the copy already there, not add another.
  EXPECT_EQ(load(), damaged);
  EXPECT_EQ(save_data("{}", grants_), kSaved);
  EXPECT_EQ(read_file(data_), "{}");

  const auto names = entries_of(data_.parent_path());
  ASSERT_EQ(names.size(), 2u) << "one copy, however often it was loaded";
  // names[1] is the copy, as the data file's shorter name sorts first.
  EXPECT_TRUE(names[1].string().starts_with("data.json.damaged-")) << names[1];
  EXPECT_EQ(read_file(data_.parent_path() / names[1]), damaged);

  EXPECT_EQ(load(), "{}");
  EXPECT_EQ(entries_of(data_.parent_path()).size(), 2u) << "a sound file is not copied";

  const std::string not_utf8 = "{\"a\":\"\xff\"}";
  write_file(data_, not_utf8);
  EXPECT_EQ(load(), "");
  // The data file, the first copy and the new one. The load gives the page empty text, so the copy
  // is what keeps these bytes from being lost at the next save.
  EXPECT_EQ(entries_of(data_.parent_path()).size(), 3u) << "other damaged bytes get their own copy";
}

TEST(IsDamagedData, OnlyNonBlankTextThatIsNotJsonCounts) {
  struct Case {
    std::string_view content;
    bool damaged;
  };
  // Blank text and a bare array are sound; two values in a row and a string that is not UTF-8 are
  // not. The last case needs its length of 3: made from the literal alone, the view would end at
  // the null byte and hold a sound "{}".
  const Case cases[] = {
      {"{\"a\":[1,2]}", false}, {"", false},      {" \n\t", false}, {"[]", false},
      {"{\"a\":", true},        {"garbage", true}, {"{} {}", true},  {"\"\xff\"", true},
      {{"{}\0", 3}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_damaged_data(c.content), c.damaged) << c.content;
}

}  // namespace
}  // namespace driftleaf
