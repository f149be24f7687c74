/*
 * Checks how file grants outlast a run. The grant file is turned into text and parsed back, and
 * when it does not exist yet, the recent list in data.json seeds the grants. load_grants fills a
 * FileGrants at the start of a run, and save_data writes both files from the page's data and the
 * grants held. The fixture points XDG_DATA_HOME at a temporary folder, so a new FileGrants stands
 * for a fresh run.
 */
#include "lib/grant_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lib/commands.h"
#include "lib/file_grants.h"
#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;
using testing::read_file;
using testing::write_file;

using Paths = std::vector<std::string>;

TEST(GrantFileText, DamagedTextMeansNoGrants) {
  struct Case {
    std::string text;
    // An empty list is a readable file that grants nothing, while nullopt says the text could not
    // be used. One entry that is not a string rejects the whole text, but an unknown key such as
    // "later" is ignored.
    std::optional<Paths> files;
  };
  const Case cases[] = {
      {grant_file_text({"/a.pdf", "/b c.pdf"}), Paths{"/a.pdf", "/b c.pdf"}},
      {R"({"files":[]})", Paths{}},
      {R"({"files":["/a.pdf"],"later":1})", Paths{"/a.pdf"}},
      {R"({"files":["/a.pdf", 7]})", std::nullopt},
      {R"({"files":"/a.pdf"})", std::nullopt},
      {R"(["/a.pdf"])", std::nullopt},
      {R"({"files":["/a.pdf")", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_grant_file(c.text), c.files) << c.text;
}

TEST(RecentPaths, TakesTextPathsOfTheRecentList) {
  struct Case {
    std::string data;
    Paths paths;
  };
  // Unlike in the grant file, a bad entry is skipped by itself: of the five entries in the first
  // case, the two with a text path come through, in list order.
  const Case cases[] = {
      {R"({"recents":[{"path":"/a.pdf","name":"a"},{"path":2},"x",{"name":"b"},{"path":"/c.pdf"}]})",
       {"/a.pdf", "/c.pdf"}},
      {R"({"recents":{"path":"/a.pdf"}})", {}},
      {R"({"progress":{}})", {}},
      {R"({"recents":[{"path":"/a.pdf"})", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(recent_paths(c.data), c.paths) << c.data;
}

class GrantFile : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(a_, "%PDF-");
    write_file(b_, "%PDF-");
  }
  std::string recents(const Paths& paths) const {
    std::string text = R"({"recents":[)";
    // The comma is left out only while the text still ends in the opening bracket, before the
    // first path. Paths go in unescaped, so they must hold no quotes or backslashes.
    for (const auto& path : paths) text += (text.back() == '[' ? "" : ",") + std::string(R"({"path":")") + path + "\"}";
    return text + "]}";
  }

  // Must stay first: members are initialised in declaration order, and the paths below are built
  // from it.
  TempDir dir_;
  ScopedEnv xdg_{"XDG_DATA_HOME", (dir_ / "xdg").string()};
  ScopedEnv appdata_{"APPDATA", std::nullopt};
  const fs::path folder_ = dir_ / "xdg" / "com.tamsel.app";
  const std::string a_ = (dir_ / "a.pdf").string(), b_ = (dir_ / "b.pdf").string();
};

TEST_F(GrantFile, FirstStartGrantsTheRecentListOnceAndKeepsGrantsAcrossRuns) {
  write_file(folder_ / "data.json", recents({a_}));
  FileGrants first;
  load_grants(first);
  EXPECT_TRUE(first.allows(a_));
  EXPECT_EQ(parse_grant_file(read_file(folder_ / "grants.json")), Paths{a_});

  // The page of this version lists b, which it was never given: no widening.
  ASSERT_TRUE(first.grant(b_));
  ASSERT_EQ(save_data(recents({b_}), first), Outcome<Done>{Done{}});
  // The run holds grants for both a and b, but the saved recent list names only b, so only b is
  // kept for the next run.
  EXPECT_EQ(parse_grant_file(read_file(folder_ / "grants.json")), Paths{b_});
  write_file(folder_ / "data.json", recents({a_, b_}));
  FileGrants second;
  load_grants(second);
  EXPECT_FALSE(second.allows(a_)) << "the migration does not run again";
  EXPECT_TRUE(second.allows(b_));
}

TEST_F(GrantFile, ADamagedGrantFileMeansNoGrantsAndNoMigration) {
  write_file(folder_ / "data.json", recents({a_}));
  for (const std::string damaged : {"{\"files\":[", "\xff\xfe", R"({"files":["/x", null]})"}) {
    write_file(folder_ / "grants.json", damaged);
    FileGrants grants;
    load_grants(grants);
    EXPECT_FALSE(grants.allows(a_)) << damaged;
    EXPECT_EQ(read_file(folder_ / "grants.json"), damaged) << "loading never writes over it";
  }
}

TEST_F(GrantFile, ASaveWhoseGrantsCannotBeWrittenLeavesTheDataFileAlone) {
  write_file(folder_ / "data.json", recents({a_}));
  fs::create_directories(folder_ / "grants.json");  // cannot be read, or replaced
  FileGrants grants;
  load_grants(grants);
  EXPECT_FALSE(grants.allows(a_));
  ASSERT_TRUE(grants.grant(b_));
  // The save has to fail before data.json is replaced, or the new recent list would stand beside
  // grants that were not stored.
  EXPECT_TRUE(failure_of(save_data(recents({b_}), grants)));
  EXPECT_EQ(read_file(folder_ / "data.json"), recents({a_}));
}

}  // namespace
}  // namespace driftleaf
