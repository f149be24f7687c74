/*
 * Decides whether a path leads to a regular file that passes for a PDF. The file type is tested
 * first, then the extension, and the content is read only when the extension does not match.
 */
#include "lib/pdf_signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace driftleaf {
namespace {

bool has_pdf_extension(const std::string& path) {
  // Same rule as std::filesystem: "x.pdf" has one, ".pdf" (a hidden file) has none.
  const std::string ext = std::filesystem::path(path).extension().string();
  // Four characters with the dot, which also keeps ext[i + 1] inside the string.
  if (ext.size() != 4) return false;
  static constexpr char kPdf[] = "pdf";
  for (int i = 0; i < 3; ++i) {
    char c = ext[i + 1];
    // Folds ASCII letters by hand, so the result does not depend on the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPdf[i]) return false;
  }
  return true;
}

bool starts_with_pdf_magic(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[5];
  size_t got = 0;
  // One read may return fewer bytes than asked; the loop ends at five bytes, end of file or an
  // error other than an interruption.
  while (got < sizeof head) {
    const ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == sizeof head && std::memcmp(head, "%PDF-", 5) == 0;
}

}  // namespace

bool names_regular_file(const std::string& path) {
  struct stat st {};
  // A NUL would cut the path short and name another file.
  return !path.empty() && path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool looks_like_pdf(const std::string& path) {
  // A FIFO is turned away here; opening it in the signature test would wait for a writer.
  if (!names_regular_file(path)) return false;
  return has_pdf_extension(path) || starts_with_pdf_magic(path);
}

}  // namespace driftleaf
