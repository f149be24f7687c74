/*
 * Opens a file, accepts it only if it is regular and has the PDF header near its start, and owns
 * the descriptor from then on. The path is checked first and the open descriptor again, since the
 * name may lead elsewhere by the time of the open. Moving or releasing leaves -1 behind, which the
 * destructor skips.
 */
#include "lib/pdf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "lib/error_texts.h"
#include "lib/os_error.h"
#include "lib/pdf_signature.h"

namespace driftleaf {

bool holds_pdf_header(const std::uint8_t* head, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(head), std::min(size, kPdfHeaderWindow));
  // The whole signature must fit in the window: one starting at byte 1019 is found, one at 1020 is
  // not.
  return text.find("%PDF-") != std::string_view::npos;
}

Outcome<PdfFile> PdfFile::open(const std::string& path) {
  if (!names_regular_file(path)) return Failure{std::string(kFileNotFound)};
  // Non-blocking: a FIFO swapped in after the check must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Saved at once, because building the failure text may change errno.
    const int err = errno;
    return err == ENOENT ? Outcome<PdfFile>{Failure{std::string(kFileNotFound)}} : Outcome<PdfFile>{os_failure(err)};
  }
  // From here the object owns the descriptor, so each early return below closes it.
  PdfFile file(fd, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return os_failure(errno);
  if (!S_ISREG(st.st_mode)) return Failure{std::string(kFileNotFound)};
  // Reads block as usual from here on.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::uint8_t head[kPdfHeaderWindow];
  const auto got = pread_fully(fd, head, sizeof head, 0);
  if (const Failure* failure = failure_of(got)) return *failure;
  if (!holds_pdf_header(head, std::get<std::size_t>(got))) return Failure{std::string(kNotAPdfFile)};
  file.size_ = static_cast<std::uint64_t>(st.st_size);
  return file;
}

PdfFile::PdfFile(PdfFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

PdfFile& PdfFile::operator=(PdfFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

PdfFile::~PdfFile() {
  if (fd_ >= 0) ::close(fd_);
}

int PdfFile::release() { return std::exchange(fd_, -1); }

}  // namespace driftleaf
