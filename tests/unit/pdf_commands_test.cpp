/*
 * Checks the commands that give the size of a PDF, its whole content or one chunk of it. Each
 * takes a path and answers with an Outcome holding either the value or a Failure text. A PDF here
 * is a file with the %PDF- header inside its first 1024 bytes, so a name ending in .pdf is neither
 * needed nor enough. The fixture writes files on both sides of that rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/app_config.h"
#include "lib/commands.h"
#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;
using testing::write_file;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

class PdfCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_ / "doc.pdf", kContent);
    write_file(dir_ / "magic.bin", kContent);
    write_file(dir_ / "empty.pdf", "");
    write_file(dir_ / "notes.txt", "just text");
    write_file(dir_ / "odd.pdfx", "just text");
    write_file(dir_ / "named.pdf", "just text, named like a PDF");
    write_file(dir_ / "late.pdf", std::string(1019, ' ') + "%PDF-");       // header ends at byte 1024
    write_file(dir_ / "too-late.pdf", std::string(1020, ' ') + "%PDF-");   // header ends past it
    fs::create_directory(dir_ / "folder.pdf");
  }
  std::string p(const char* name) const { return (dir_ / name).string(); }

  // A header line of 9 bytes and 10 digits make 19 bytes, the size that the chunk ranges below
  // count from.
  static constexpr std::string_view kContent = "%PDF-1.7\n0123456789";
  TempDir dir_;
};

TEST_F(PdfCommands, FileSize) {
  EXPECT_EQ(pdf_file_size(p("doc.pdf")), (Outcome<std::uint64_t>{kContent.size()}));
  EXPECT_EQ(pdf_file_size(p("late.pdf")), (Outcome<std::uint64_t>{1024u}));
  for (const char* other : {"notes.txt", "named.pdf", "empty.pdf", "too-late.pdf"}) {
    EXPECT_EQ(pdf_file_size(p(other)), (Outcome<std::uint64_t>{Failure{"not a pdf file"}}))
        << other << ": only files holding the PDF header are sized";
  }
  // A path that names no regular file gets its own text here, while the read commands below answer
  // "not a pdf file" for the same folder and missing file. The last path holds a NUL and would
  // name doc.pdf if it were cut there.
  for (const std::string& bad : {p("folder.pdf"), p("missing.pdf"), p("doc.pdf") + '\0' + "x"}) {
    EXPECT_EQ(pdf_file_size(bad), (Outcome<std::uint64_t>{Failure{"file not found"}})) << bad;
  }
}

TEST_F(PdfCommands, ReadBytes) {
  EXPECT_EQ(read_pdf_bytes(p("doc.pdf")), (Outcome<Bytes>{bytes_of(kContent)}));
  EXPECT_EQ(read_pdf_bytes(p("magic.bin")), (Outcome<Bytes>{bytes_of(kContent)}));
  EXPECT_EQ(read_pdf_bytes(p("late.pdf")), (Outcome<Bytes>{bytes_of(std::string(1019, ' ') + "%PDF-")}));
  for (const char* bad : {"notes.txt", "odd.pdfx", "folder.pdf", "missing.pdf", "named.pdf", "empty.pdf",
                          "too-late.pdf"}) {
    EXPECT_EQ(read_pdf_bytes(p(bad)), (Outcome<Bytes>{Failure{"not a pdf file"}})) << bad;
  }
}

TEST_F(PdfCommands, ReadChunkRanges) {
  const std::uint64_t size = kContent.size();
  struct Case {
    std::uint64_t offset, len;
    std::string_view expected;
  };
  // With 19 bytes, offset 17 and length 100 give the last 2 bytes. A short or empty chunk at the
  // end is a success, so a caller has to look at how many bytes came back.
  const Case cases[] = {
      {0, 1, kContent.substr(0, 1)},
      {0, size, kContent},
      {3, 4, kContent.substr(3, 4)},
      {size - 2, 100, kContent.substr(size - 2)},  // past the end: the rest only
      {size, 5, ""},                                // at the end: nothing
      {size + 1000, 5, ""},                         // past the end: nothing
      {0, config::kMaxChunkLen, kContent},          // the largest length is accepted
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_pdf_chunk(p("doc.pdf"), c.offset, c.len), (Outcome<Bytes>{bytes_of(c.expected)}))
        << "offset " << c.offset << " len " << c.len;
  }
}

TEST_F(PdfCommands, ReadChunkRejections) {
  const Outcome<Bytes> bad_len{Failure{"bad chunk length"}};
  const Outcome<Bytes> not_pdf{Failure{"not a pdf file"}};
  // A length of zero is refused rather than answered with an empty chunk, which would look the
  // same as reaching the end of the file.
  EXPECT_EQ(read_pdf_chunk(p("doc.pdf"), 0, 0), bad_len);
  EXPECT_EQ(read_pdf_chunk(p("doc.pdf"), 0, config::kMaxChunkLen + 1), bad_len);
  EXPECT_EQ(read_pdf_chunk(p("notes.txt"), 0, 0), not_pdf) << "the PDF check comes first";
  EXPECT_EQ(read_pdf_chunk(p("odd.pdfx"), 0, 10), not_pdf);
  EXPECT_EQ(read_pdf_chunk(p("missing.pdf"), 0, 10), not_pdf);
  EXPECT_EQ(read_pdf_chunk(p("named.pdf"), 0, 10), not_pdf) << "a name alone makes no PDF";
  // The 5 bytes asked for are the header itself, but it starts at offset 1020 and ends at byte
  // 1025, one past the limit.
  EXPECT_EQ(read_pdf_chunk(p("too-late.pdf"), 1020, 5), not_pdf);
  EXPECT_EQ(read_pdf_chunk(p("doc.pdf") + '\0' + ".txt", 0, 10), not_pdf)
      << "a NUL must not cut the path down to another file";
}

TEST_F(PdfCommands, ReadChunkOffsetBeyondSeekRangeIsAnOsError) {
  const auto result = read_pdf_chunk(p("doc.pdf"), UINT64_MAX, 10);
  ASSERT_TRUE(std::holds_alternative<Failure>(result));
  // 22 is EINVAL on Linux: the offset does not fit the system's signed file offset, unlike size +
  // 1000 above, which is merely past the end and gives an empty chunk. Only the end of the text is
  // compared, which leaves the wording before it open.
  EXPECT_TRUE(std::get<Failure>(result).text.ends_with(" (os error 22)"))
      << std::get<Failure>(result).text;
}

}  // namespace
}  // namespace driftleaf
