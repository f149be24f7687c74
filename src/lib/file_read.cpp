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
  explicit FileHandle(const std::string& path) : fd_(open_regular_file(path)) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

}  // namespace

int open_regular_file(const std::string& path) {
  // A NUL would cut the path short and name another file.
  if (path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  // Non-blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  // Reads block as usual from here on.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Outcome<std::size_t> pread_fully(int fd, std::uint8_t* buffer, std::size_t size, std::uint64_t offset) {
  if (offset > kMaxOffset) return os_failure(EINVAL);
  std::size_t got = 0;
  while (got < size) {
    const std::uint64_t at = offset + got;
    if (at > kMaxOffset) break;  // nothing can lie beyond the largest offset
    const ssize_t n = ::pread(fd, buffer + got, size - got, static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

Outcome<Bytes> read_all_at(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return os_failure(errno);
  if (S_ISDIR(st.st_mode)) return os_failure(EISDIR);
  Bytes bytes;
  // A file may grow or shrink while it is read: read until it ends.
  std::size_t block = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 20;
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + block);
    const auto got = pread_fully(fd, bytes.data() + had, block, had);
    if (const Failure* failure = failure_of(got)) return *failure;
    const std::size_t n = std::get<std::size_t>(got);
    bytes.resize(had + n);
    if (n < block) return bytes;
    block = 1 << 20;
  }
}

Outcome<Bytes> read_range_at(int fd, std::uint64_t offset, std::uint64_t len) {
  if (offset > kMaxOffset) return os_failure(EINVAL);
  Bytes buffer(len);
  const auto got = pread_fully(fd, buffer.data(), buffer.size(), offset);
  if (const Failure* failure = failure_of(got)) return *failure;
  buffer.resize(std::get<std::size_t>(got));
  return buffer;
}

Outcome<Bytes> read_whole_file(const std::string& path) {
  FileHandle file(path);
  if (file.get() < 0) return os_failure(errno);
  return read_all_at(file.get());
}

Outcome<Bytes> read_file_range(const std::string& path, std::uint64_t offset, std::uint64_t len) {
  FileHandle file(path);
  if (file.get() < 0) return os_failure(errno);
  return read_range_at(file.get(), offset, len);
}

}  // namespace driftleaf
