#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "lib/app_config.h"
#include "lib/commands.h"
#include "lib/file_grants.h"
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
    // Every file here was handed over; the folder and missing.pdf cannot be.
    for (const auto& entry : fs::directory_iterator(dir_.path())) grants_.grant(entry.path().string());
  }
  std::string p(const char* name) const { return (dir_ / name).string(); }

  static constexpr std::string_view kContent = "%PDF-1.7\n0123456789";
  TempDir dir_;
  FileGrants grants_;
};

TEST_F(PdfCommands, FileSize) {
  EXPECT_EQ(pdf_file_size(grants_, p("doc.pdf")), (Outcome<std::uint64_t>{kContent.size()}));
  EXPECT_EQ(pdf_file_size(grants_, p("late.pdf")), (Outcome<std::uint64_t>{1024u}));
  for (const char* other : {"notes.txt", "named.pdf", "empty.pdf", "too-late.pdf"}) {
    EXPECT_EQ(pdf_file_size(grants_, p(other)), (Outcome<std::uint64_t>{Failure{"not a pdf file"}}))
        << other << ": only files holding the PDF header are sized";
  }
  for (const std::string& bad : {p("folder.pdf"), p("missing.pdf"), p("doc.pdf") + '\0' + "x"}) {
    EXPECT_EQ(pdf_file_size(grants_, bad), (Outcome<std::uint64_t>{Failure{"file not handed over"}})) << bad;
  }
}

TEST_F(PdfCommands, ReadBytes) {
  EXPECT_EQ(read_pdf_bytes(grants_, p("doc.pdf")), (Outcome<Bytes>{bytes_of(kContent)}));
  EXPECT_EQ(read_pdf_bytes(grants_, p("magic.bin")), (Outcome<Bytes>{bytes_of(kContent)}));
  EXPECT_EQ(read_pdf_bytes(grants_, p("late.pdf")), (Outcome<Bytes>{bytes_of(std::string(1019, ' ') + "%PDF-")}));
  for (const char* bad : {"notes.txt", "odd.pdfx", "named.pdf", "empty.pdf", "too-late.pdf"}) {
    EXPECT_EQ(read_pdf_bytes(grants_, p(bad)), (Outcome<Bytes>{Failure{"not a pdf file"}})) << bad;
  }
}

TEST_F(PdfCommands, ReadBytesStopsAtOneChunk) {
  // Sparse files: the size is what counts, not the bytes on disk.
  for (const std::uint64_t size : {config::kMaxChunkLen, config::kMaxChunkLen + 1}) {
    const std::string path = p("big.pdf");
    write_file(path, kContent);
    fs::resize_file(path, size);
    grants_.grant(path);
    const auto result = read_pdf_bytes(grants_, path);
    if (size > config::kMaxChunkLen) {
      EXPECT_EQ(result, (Outcome<Bytes>{Failure{"file too large"}}));
    } else {
      ASSERT_TRUE(std::holds_alternative<Bytes>(result));
      EXPECT_EQ(std::get<Bytes>(result).size(), size);
    }
  }
}

// Nothing the host opens by a path may wait on what the path names: a FIFO
// put in a PDF's place fails at once, like a folder or a missing file.
TEST_F(PdfCommands, OpensOnlyRegularFilesWithoutWaiting) {
  ASSERT_EQ(::mkfifo(p("pipe.pdf").c_str(), 0600), 0);
  struct Case {
    const char* name;
    int error;  // 0: opens
  };
  for (const Case& c : {Case{"doc.pdf", 0}, Case{"pipe.pdf", EINVAL}, Case{"folder.pdf", EISDIR},
                        Case{"missing.pdf", ENOENT}}) {
    auto opening = std::async(std::launch::async, [path = p(c.name)] {
      const int fd = open_regular_file(path);
      const int err = fd < 0 ? errno : 0;
      if (fd >= 0) ::close(fd);
      return err;
    });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Let the stuck open go (a writer arrives) before failing.
      const int writer = ::open(p(c.name).c_str(), O_WRONLY | O_NONBLOCK);
      opening.wait();
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << c.name << ": the open waited";
      continue;
    }
    EXPECT_EQ(opening.get(), c.error) << c.name;
  }
}

TEST_F(PdfCommands, ReadChunkRanges) {
  const std::uint64_t size = kContent.size();
  struct Case {
    std::uint64_t offset, len;
    std::string_view expected;
  };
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
    EXPECT_EQ(read_pdf_chunk(grants_, p("doc.pdf"), c.offset, c.len), (Outcome<Bytes>{bytes_of(c.expected)}))
        << "offset " << c.offset << " len " << c.len;
  }
}

TEST_F(PdfCommands, ReadChunkRejections) {
  const Outcome<Bytes> bad_len{Failure{"bad chunk length"}};
  const Outcome<Bytes> not_pdf{Failure{"not a pdf file"}};
  EXPECT_EQ(read_pdf_chunk(grants_, p("doc.pdf"), 0, 0), bad_len);
  EXPECT_EQ(read_pdf_chunk(grants_, p("doc.pdf"), 0, config::kMaxChunkLen + 1), bad_len);
  EXPECT_EQ(read_pdf_chunk(grants_, p("notes.txt"), 0, 0), not_pdf) << "the PDF check comes first";
  EXPECT_EQ(read_pdf_chunk(grants_, p("odd.pdfx"), 0, 10), not_pdf);
  EXPECT_EQ(read_pdf_chunk(grants_, p("missing.pdf"), 0, 10), (Outcome<Bytes>{Failure{"file not handed over"}}));
  EXPECT_EQ(read_pdf_chunk(grants_, p("named.pdf"), 0, 10), not_pdf) << "a name alone makes no PDF";
  EXPECT_EQ(read_pdf_chunk(grants_, p("too-late.pdf"), 1020, 5), not_pdf);
  EXPECT_EQ(read_pdf_chunk(grants_, p("doc.pdf") + '\0' + ".txt", 0, 10),
            (Outcome<Bytes>{Failure{"file not handed over"}}))
      << "a NUL must not cut the path down to another file";
}

TEST_F(PdfCommands, ReadChunkOffsetBeyondSeekRangeIsAnOsError) {
  const auto result = read_pdf_chunk(grants_, p("doc.pdf"), UINT64_MAX, 10);
  ASSERT_TRUE(std::holds_alternative<Failure>(result));
  EXPECT_TRUE(std::get<Failure>(result).text.ends_with(" (os error 22)"))
      << std::get<Failure>(result).text;
}

}  // namespace
}  // namespace driftleaf
