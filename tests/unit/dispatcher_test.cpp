/*
 * Sends commands by name, with their arguments as JSON text, and compares each answer as one
 * string. A result is JSON, raw bytes or a failure, and a word in front tells which, so an error
 * can never pass for a reply. The fixture grants its files before each test, because the file
 * commands refuse the others, and the data commands work in a temporary folder. Rejected calls are
 * checked word for word, and the folder is checked for having stayed untouched.
 */
#include "lib/dispatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "lib/file_grants.h"
#include "lib/launch_pdf.h"
#include "lib/os_error.h"
#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// What is neither JSON nor bytes is taken for a Failure; std::get would throw on another kind of
// result.
std::string describe(const CallResult& result) {
  if (auto* reply = std::get_if<JsonReply>(&result)) return "json " + reply->json;
  if (auto* reply = std::get_if<BytesReply>(&result)) {
    return "bytes " + std::string(reply->bytes.begin(), reply->bytes.end());
  }
  return "error " + std::get<Failure>(result).text;
}

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 11 bytes in all: the header takes 8, the newline 1, and "AB" starts at offset 9.
    write_file(pdf_, "%PDF-1.4\nAB");
    write_file(dir_ / "notes.txt", "text");
    grants_.grant(pdf_.string());
    // Granted too, so that its refusal later comes from its content and not from a missing grant.
    grants_.grant((dir_ / "notes.txt").string());
  }
  std::string call(std::string_view name, const std::string& args) {
    return describe(dispatcher_.call(name, args));
  }
  // Takes JSON values and not integers, so that tests can send a negative number, a fraction or a
  // string.
  std::string chunk_args(const json& offset, const json& len) {
    return json{{"path", pdf_.string()}, {"offset", offset}, {"len", len}}.dump();
  }

  TempDir dir_;
  ScopedEnv xdg_{"XDG_DATA_HOME", (dir_ / "xdg").string()};
  ScopedEnv appdata_{"APPDATA", std::nullopt};
  fs::path pdf_ = dir_ / "a.pdf";
  LaunchPdf launch_pdf_;
  FileGrants grants_;
  // Declared after the two objects it is given. It sees what SetUp grants and what a test stores
  // later, so it works on these very objects and they must outlive it.
  Dispatcher dispatcher_{launch_pdf_, grants_};
};

TEST_F(DispatcherTest, ReplyEncodings) {
  const std::string path = json{{"path", pdf_.string()}}.dump();
  // Empty data is a JSON string of no characters, not null; null is the reply of a command with
  // nothing to give.
  EXPECT_EQ(call("load_data", ""), "json \"\"");
  EXPECT_EQ(call("save_data", R"({"content":"{\"k\":\"é\\n\"}"})"), "json null");
  EXPECT_EQ(call("load_data", "{}"), R"(json "{\"k\":\"é\\n\"}")");
  EXPECT_EQ(call("load_data", " null "), R"(json "{\"k\":\"é\\n\"}")") << "null: no arguments";
  EXPECT_EQ(describe(dispatcher_.call_parsed("pdf_file_size", json{{"path", pdf_.string()}})),
            "json 11")
      << "parsed arguments take the same route";
  EXPECT_EQ(call("pdf_file_size", path), "json 11");
  // Whole files come as a JSON array of byte values, 37,80,68,70 being "%PDF"; chunks come as raw
  // bytes.
  EXPECT_EQ(call("read_pdf_bytes", path), "json [37,80,68,70,45,49,46,52,10,65,66]");
  // A chunk that runs past the end is cut: from offset 9 only 2 of the 100 bytes exist. At offset
  // 11, the size itself, the reply is empty but no error.
  EXPECT_EQ(call("read_pdf_chunk", chunk_args(9, 100)), "bytes AB");
  EXPECT_EQ(call("read_pdf_chunk", chunk_args(11, 1)), "bytes ");
  EXPECT_EQ(call("read_pdf_bytes", json{{"path", (dir_ / "notes.txt").string()}}.dump()),
            "error not a pdf file");
}

TEST_F(DispatcherTest, EmptyFileIsNoPdf) {
  // Emptied after the grant, which still holds: the refusal is about the content.
  write_file(pdf_, "");
  EXPECT_EQ(call("read_pdf_bytes", json{{"path", pdf_.string()}}.dump()), "error not a pdf file");
}

TEST_F(DispatcherTest, TakeLaunchPdfYieldsOnce) {
  launch_pdf_.store("/books/\"odd\" name.pdf");
  EXPECT_EQ(call("take_launch_pdf", "{}"), R"(json "/books/\"odd\" name.pdf")");
  // The first call emptied the store, so a page that asks again does not open the file twice.
  EXPECT_EQ(call("take_launch_pdf", "{}"), "json null");
}

TEST_F(DispatcherTest, RejectsMalformedArgumentsBeforeTheCommandRuns) {
  struct Case {
    const char* command;
    std::string args;
    const char* error;
  };
  const std::string missing = (dir_ / "missing.pdf").string();
  // 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit number holds;
  // it must be refused, not wrapped to 0. "/a.pdf" was never granted, yet the answer is about the
  // arguments, so these are checked first. Command names are matched with their case.
  const Case cases[] = {
      {"read_pdf_chunk", chunk_args(-1, 10),
       "invalid argument `offset` for command `read_pdf_chunk`: expected a non-negative integer"},
      {"read_pdf_chunk", chunk_args(0, 1.5),
       "invalid argument `len` for command `read_pdf_chunk`: expected a non-negative integer"},
      {"read_pdf_chunk", chunk_args("0", 10),
       "invalid argument `offset` for command `read_pdf_chunk`: expected a non-negative integer"},
      {"read_pdf_chunk", R"({"path":"/a.pdf","offset":0,"len":18446744073709551616})",
       "invalid argument `len` for command `read_pdf_chunk`: expected a non-negative integer"},
      {"read_pdf_chunk", json{{"path", pdf_.string()}, {"len", 1}}.dump(),
       "command `read_pdf_chunk` missing required argument `offset`"},
      {"read_pdf_chunk", R"({"offset":0,"len":1})",
       "command `read_pdf_chunk` missing required argument `path`"},
      {"pdf_file_size", "{}", "command `pdf_file_size` missing required argument `path`"},
      {"pdf_file_size", R"({"path":42})",
       "invalid argument `path` for command `pdf_file_size`: expected a string"},
      {"read_pdf_bytes", R"({"path":null})",
       "invalid argument `path` for command `read_pdf_bytes`: expected a string"},
      {"save_data", R"({"contents":"x"})", "command `save_data` missing required argument `content`"},
      {"save_data", R"({"content":{"a":1}})",
       "invalid argument `content` for command `save_data`: expected a string"},
      {"save_data", "[1]", "invalid arguments for command `save_data`: expected a JSON object"},
      {"load_data", "{not json", "invalid arguments for command `load_data`: expected a JSON object"},
      {"read_pdf_chunks", "{}", "command `read_pdf_chunks` not found"},
      {"Load_Data", "{}", "command `Load_Data` not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.command, c.args), std::string("error ") + c.error) << c.args;
  }
  // A save would have created this folder.
  EXPECT_FALSE(fs::exists(dir_ / "xdg")) << "a rejected save_data never touched the disk";
}

TEST_F(DispatcherTest, DeeplyNestedArgumentsAreRefusedWithoutExhaustingTheStack) {
  // Well-formed JSON, so the answer is the plain type error. Code that called itself once per
  // level would need 200000 stack frames.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(call("pdf_file_size", "{\"path\":" + deep + "}"),
            "error invalid argument `path` for command `pdf_file_size`: expected a string");
}

TEST_F(DispatcherTest, CommandErrorsPassThroughUnchanged) {
  EXPECT_EQ(call("read_pdf_chunk", chunk_args(0, 0)), "error bad chunk length");
  // One byte more than 32 MiB; too long and zero get the same text.
  EXPECT_EQ(call("read_pdf_chunk", chunk_args(0, 33554433)), "error bad chunk length");
  EXPECT_EQ(call("pdf_file_size", json{{"path", (dir_ / "nope").string()}}.dump()),
            "error file not handed over");
  // A folder in the data file's place makes the read fail with EISDIR.
  fs::create_directories(dir_ / "xdg/com.tamsel.app/data.json");
  EXPECT_EQ(call("load_data", ""), "error " + os_error_text(EISDIR));
}

TEST(DispatcherKnows, TheSixCommands) {
  for (const char* name : {"load_data", "save_data", "take_launch_pdf", "pdf_file_size",
                           "read_pdf_bytes", "read_pdf_chunk"}) {
    EXPECT_TRUE(Dispatcher::knows(name)) << name;
  }
  // A likely name is still unknown unless it is one of the six.
  EXPECT_FALSE(Dispatcher::knows("open_pdf"));
}

}  // namespace
}  // namespace driftleaf
