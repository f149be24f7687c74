#include "lib/data_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/os_error.h"

namespace driftleaf {
namespace fs = std::filesystem;
namespace {

Outcome<Done> write_all(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return Done{};
}

// Fills the open temporary file that is to replace `target`, durably.
Outcome<Done> fill_temp_file(int fd, const fs::path& target, std::string_view content) {
  // mkostemp creates the file private to the user (0600), which suits a new
  // data file; a file being replaced keeps the mode it had.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
    return os_failure(errno);
  }
  if (auto written = write_all(fd, content); failure_of(written)) return written;
  if (::fsync(fd) != 0) return os_failure(errno);
  return Done{};
}

// Writes through a link to its target rather than replacing the link.
fs::path resolve_link(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(target, ec)) return target;
  const fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

constexpr char kDamagedSuffix[] = ".damaged-";

// Temporary files are ".<name>.XXXXXX" beside the file they will replace.
std::string temp_prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// Calls `visit` for each entry of `folder`; an unreadable folder or entry ends
// the walk quietly (both callers are best-effort clean-ups and courtesies).
template <class Visit>
void for_each_entry(const fs::path& folder, Visit&& visit) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!visit(*it)) return;
  }
}

long long epoch_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Outcome<Done> replace_file_atomically(const fs::path& target_in, std::string_view content) {
  const fs::path target = resolve_link(target_in);
  std::string temp = (target.parent_path() / temp_prefix(target)).string() + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return os_failure(errno);
  Outcome<Done> replaced = fill_temp_file(fd, target, content);
  if (::close(fd) != 0 && !failure_of(replaced)) replaced = os_failure(errno);
  if (!failure_of(replaced) && ::rename(temp.c_str(), target.c_str()) != 0) {
    replaced = os_failure(errno);
  }
  if (failure_of(replaced)) {
    ::unlink(temp.c_str());
    return replaced;
  }
  sync_folder(target.parent_path());
  return Done{};
}

void remove_stale_temp_files(const fs::path& target, std::chrono::seconds min_age) {
  const std::string prefix = temp_prefix(target);
  const auto now = fs::file_time_type::clock::now();
  for_each_entry(target.parent_path(), [&](const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return true;
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) return true;
    const auto modified = entry.last_write_time(ec);
    // Young ones may belong to a save in progress in another instance.
    if (!ec && now - modified >= min_age) fs::remove(entry.path(), ec);
    return true;
  });
}

bool is_damaged_data(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return true;
  return !nlohmann::json::accept(text);
}

Outcome<std::optional<fs::path>> keep_damaged_copy(const fs::path& data_file,
                                                   std::string_view content) {
  if (!is_damaged_data(content)) return std::nullopt;
  const std::string prefix = data_file.filename().string() + kDamagedSuffix;
  std::optional<fs::path> kept_already;
  for_each_entry(data_file.parent_path(), [&](const fs::directory_entry& entry) {
    if (!entry.path().filename().string().starts_with(prefix)) return true;
    g_autofree char* kept = nullptr;
    gsize length = 0;
    if (g_file_get_contents(entry.path().c_str(), &kept, &length, nullptr) &&
        std::string_view(kept, length) == content) {
      kept_already = entry.path();
      return false;
    }
    return true;
  });
  if (kept_already) return kept_already;
  fs::path copy = data_file;
  copy += std::string(kDamagedSuffix) + std::to_string(epoch_ms());
  if (const auto written = replace_file_atomically(copy, content); failure_of(written)) {
    return *failure_of(written);
  }
  return copy;
}

}  // namespace driftleaf
