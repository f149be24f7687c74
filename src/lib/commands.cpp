#include "lib/commands.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <system_error>

#include "lib/app_config.h"
#include "lib/data_file.h"
#include "lib/data_path.h"
#include "lib/launch_pdf.h"
#include "lib/os_error.h"
#include "lib/pdf_test.h"

namespace driftleaf {
namespace fs = std::filesystem;
namespace {

// Temporary data files this old are left-overs of a crash, not a save in progress.
constexpr std::chrono::seconds kStaleTempAge{600};

Failure os_failure(int errnum) { return Failure{os_error_text(errnum)}; }

// Closes a file descriptor on every way out of a command.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads until `buffer` is full or the file ends; returns the count or -errno.
ssize_t read_fully(int fd, std::uint8_t* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

Outcome<std::vector<std::uint8_t>> read_range(const std::string& path, std::uint64_t offset,
                                              std::uint64_t len) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return os_failure(errno);
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return os_failure(EINVAL);
  }
  if (::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return os_failure(errno);
  std::vector<std::uint8_t> buffer(len);
  const ssize_t got = read_fully(file.get(), buffer.data(), buffer.size());
  if (got < 0) return os_failure(static_cast<int>(-got));
  buffer.resize(static_cast<size_t>(got));
  return buffer;
}

}  // namespace

std::string load_data() {
  migrate_legacy_data();
  try {
    const fs::path path = data_file_path();
    remove_stale_temp_files(path, kStaleTempAge);
    g_autofree char* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
    const std::string_view text(contents, length);
    // The page starts afresh from damaged data and saves over it; keep the
    // old bytes aside first. A failed copy must not stop the reader.
    keep_damaged_copy(path, text);
    if (!g_utf8_validate_len(contents, length, nullptr)) return {};
    return std::string(text);
  } catch (const DataDirError&) {
    // No data folder means no data: the page starts with an empty store.
    return {};
  }
}

Outcome<std::monostate> save_data(std::string_view content) {
  migrate_legacy_data();
  fs::path path;
  try {
    path = data_file_path();
  } catch (const DataDirError& error) {
    return Failure{error.what()};
  }
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return os_failure(ec.value());
  const int err = replace_file_atomically(path, content);
  if (err != 0) return os_failure(err);
  return std::monostate{};
}

Outcome<std::uint64_t> pdf_file_size(const std::string& path) {
  if (!names_regular_file(path)) return Failure{std::string(kFileNotFound)};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return os_failure(errno);
  return static_cast<std::uint64_t>(st.st_size);
}

Outcome<std::vector<std::uint8_t>> read_pdf_bytes(const std::string& path) {
  if (!passes_pdf_test(path)) return Failure{std::string(kNotAPdfFile)};
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return os_failure(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return os_failure(errno);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  std::vector<std::uint8_t> block(1 << 20);
  for (;;) {
    const ssize_t got = read_fully(file.get(), block.data(), block.size());
    if (got < 0) return os_failure(static_cast<int>(-got));
    bytes.insert(bytes.end(), block.begin(), block.begin() + got);
    if (static_cast<size_t>(got) < block.size()) return bytes;
  }
}

Outcome<std::vector<std::uint8_t>> read_pdf_chunk(const std::string& path, std::uint64_t offset,
                                                  std::uint64_t len) {
  if (!passes_pdf_test(path)) return Failure{std::string(kNotAPdfFile)};
  if (len == 0 || len > config::kMaxChunkLen) return Failure{std::string(kBadChunkLength)};
  return read_range(path, offset, len);
}

std::optional<std::string> take_launch_pdf(LaunchPdf& launch_pdf) { return launch_pdf.take(); }

}  // namespace driftleaf
