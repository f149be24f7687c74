// A file the host reads for the page: a regular file whose first 1,024 bytes
// hold "%PDF-" (the window in which PDF readers look for the header). The
// host's reads and its local-file URL serve nothing else, whatever the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/file_read.h"
#include "lib/outcome.h"

namespace driftleaf {

inline constexpr std::size_t kPdfHeaderWindow = 1024;

// True when `head` (a file's first bytes) holds "%PDF-" within the window.
bool holds_pdf_header(const std::uint8_t* head, std::size_t size);

class PdfFile {
 public:
  // Fails with "file not found" when `path` names no regular file (links
  // followed), "not a pdf file" without the header, or the OS error text.
  static Outcome<PdfFile> open(const std::string& path);

  PdfFile(PdfFile&& other) noexcept;
  PdfFile& operator=(PdfFile&& other) noexcept;
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;
  ~PdfFile();

  std::uint64_t size() const { return size_; }
  int fd() const { return fd_; }
  // Hands the descriptor over; the caller closes it.
  int release();

  Outcome<Bytes> read_all() const { return read_all_at(fd_); }
  Outcome<Bytes> read_range(std::uint64_t offset, std::uint64_t len) const {
    return read_range_at(fd_, offset, len);
  }

 private:
  PdfFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace driftleaf
