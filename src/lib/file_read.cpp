#include "lib/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "lib/os_error.h"

namespace driftleaf {
namespace {

// Closes a file descriptor on every way out of a read.
class FileHandle {
 public:
  explicit FileHandle(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads until `size` bytes are in `buffer` or the file ends; the count read.
Outcome<size_t> read_fully(int fd, std::uint8_t* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

Outcome<Bytes> read_whole_file(const std::string& path) {
  FileHandle file(path);
  if (file.get() < 0) return os_failure(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return os_failure(errno);
  Bytes bytes;
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
  Bytes block(1 << 20);
  for (;;) {
    const auto got = read_fully(file.get(), block.data(), block.size());
    if (const Failure* failure = failure_of(got)) return *failure;
    const size_t n = std::get<size_t>(got);
    bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    if (n < block.size()) return bytes;
  }
}

Outcome<Bytes> read_file_range(const std::string& path, std::uint64_t offset, std::uint64_t len) {
  FileHandle file(path);
  if (file.get() < 0) return os_failure(errno);
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return os_failure(EINVAL);
  }
  if (::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return os_failure(errno);
  Bytes buffer(len);
  const auto got = read_fully(file.get(), buffer.data(), buffer.size());
  if (const Failure* failure = failure_of(got)) return *failure;
  buffer.resize(std::get<size_t>(got));
  return buffer;
}

}  // namespace driftleaf
