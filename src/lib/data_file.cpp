#include "lib/data_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace driftleaf {
namespace fs = std::filesystem;
namespace {

int write_all(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Makes the rename itself durable; a failure only weakens durability, the
// new content is already in place, so it is not reported.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes through a link to its target rather than replacing the link.
fs::path resolve_link(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(target, ec)) return target;
  const fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

long long epoch_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int replace_file_atomically(const fs::path& target_in, std::string_view content) {
  const fs::path target = resolve_link(target_in);
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp creates 0600; give the file the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int err = 0;
  if (::fchmod(fd, 0666 & ~mask) != 0) err = errno;
  if (err == 0) err = write_all(fd, content);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  sync_folder(target.parent_path());
  return 0;
}

bool holds_damaged_data(const fs::path& file) {
  g_autofree char* contents = nullptr;
  gsize length = 0;
  // Unreadable (missing, a folder, no access): there is nothing to keep.
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return false;
  const std::string_view text(contents, length);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  if (!g_utf8_validate_len(contents, length, nullptr)) return true;
  return !nlohmann::json::accept(text);
}

std::optional<fs::path> keep_damaged_copy(const fs::path& data_file, int* err) {
  *err = 0;
  if (!holds_damaged_data(data_file)) return std::nullopt;
  fs::path copy = data_file;
  copy += ".damaged-" + std::to_string(epoch_ms());
  std::error_code ec;
  fs::copy_file(data_file, copy, fs::copy_options::none, ec);
  if (ec) {
    *err = ec.value();
    return std::nullopt;
  }
  return copy;
}

}  // namespace driftleaf
