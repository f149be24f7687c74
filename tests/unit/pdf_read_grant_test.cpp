/*
 * Checks the step that turns the JSON arguments of read_pdf_chunk into a PdfReadGrant: an open
 * file, an offset and a byte count. The count is already cut to what the file holds, so the holder
 * of the grant can read without asking for the size again. Refusals use the texts of
 * read_pdf_chunk, with further ones for malformed arguments.
 */
#include "lib/pdf_read_grant.h"

#include "lib/app_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace driftleaf {
namespace {

using nlohmann::json;
using testing::TempDir;
using testing::write_file;

class PdfReadGrantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_ / "doc.pdf", "%PDF-1.7\n0123456789");  // 19 bytes
    write_file(dir_ / "named.pdf", "not a document");
  }
  std::string p(const char* name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

TEST_F(PdfReadGrantTest, GrantsAnOpenDescriptorAndTheBytesToRead) {
  struct Case {
    json args;
    std::uint64_t offset, count;
  };
  // count is the smaller of len and what is left after offset: offset 15 of 19 bytes leaves 4,
  // although 100 were asked for. An offset past the end keeps its value and gets a count of 0, not
  // a failure.
  const Case cases[] = {
      {{{"offset", 0}, {"len", 5}}, 0, 5},
      {{{"offset", 15}, {"len", 100}}, 15, 4},   // the rest only
      {{{"offset", 19}, {"len", 1}}, 19, 0},     // at the end: nothing
      {{{"offset", 900}, {"len", 1}}, 900, 0},
      {{{"offset", 0}, {"len", config::kMaxChunkLen}}, 0, 19},
  };
  // Taken by copy, because the path is added to args and cases is const.
  for (auto c : cases) {
    c.args["path"] = p("doc.pdf");
    auto grant = grant_pdf_read(c.args.dump());
    ASSERT_FALSE(failure_of(grant)) << c.args << ": " << failure_of(grant)->text;
    const auto& g = std::get<PdfReadGrant>(grant);
    EXPECT_EQ(g.offset, c.offset) << c.args;
    EXPECT_EQ(g.count, c.count) << c.args;
    char head[5] = {};
    // pread takes its own position, so reading from 0 finds the header whatever offset was
    // granted, and shows that the descriptor is open on doc.pdf.
    EXPECT_EQ(::pread(g.file.fd(), head, 5, 0), 5);
    EXPECT_EQ(std::string(head, 5), "%PDF-");
  }
}

TEST_F(PdfReadGrantTest, RefusesWithReadChunkTexts) {
  const std::string doc = p("doc.pdf");
  struct Case {
    std::string args;
    std::string error;
  };
  // 33554433 is one more than 32 MiB. An offset of -1 is refused as an argument instead of
  // wrapping to a huge unsigned number, while UINT64_MAX is a valid argument that fails later, as
  // a position the system cannot use. An array and cut-off JSON share one text.
  const Case cases[] = {
      {json{{"path", p("named.pdf")}, {"offset", 0}, {"len", 5}}.dump(), "not a pdf file"},
      {json{{"path", p("missing.pdf")}, {"offset", 0}, {"len", 5}}.dump(), "not a pdf file"},
      {json{{"path", dir_.path().string()}, {"offset", 0}, {"len", 5}}.dump(), "not a pdf file"},
      {json{{"path", doc}, {"offset", 0}, {"len", 0}}.dump(), "bad chunk length"},
      {json{{"path", doc}, {"offset", 0}, {"len", 33554433}}.dump(), "bad chunk length"},
      {json{{"path", doc}, {"offset", -1}, {"len", 5}}.dump(),
       "invalid argument `offset` for command `read_pdf_chunk`: expected a non-negative integer"},
      {json{{"path", doc}, {"offset", 0}}.dump(), "command `read_pdf_chunk` missing required argument `len`"},
      {json{{"path", doc}, {"offset", UINT64_MAX}, {"len", 5}}.dump(),
       "Invalid argument (os error 22)"},
      {"[1,2]", "arguments of `read_pdf_chunk` must be a JSON object"},
      {"{\"path\":", "arguments of `read_pdf_chunk` must be a JSON object"},
  };
  for (const auto& c : cases) {
    const auto grant = grant_pdf_read(c.args);
    ASSERT_TRUE(failure_of(grant)) << c.args;
    EXPECT_EQ(failure_of(grant)->text, c.error) << c.args;
  }
}

}  // namespace
}  // namespace driftleaf
