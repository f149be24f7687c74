/*
 * Works out where the data file lives from the environment and, when nothing is there yet, copies
 * an older file to that place. An absolute XDG_DATA_HOME wins, then HOME, then the password
 * database. migrate_legacy_data() asks data_file_path() for the target and gives up quietly at
 * each obstacle, so it has to run before anything creates the data file.
 */
#include "lib/data_path.h"

#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "lib/app_config.h"

namespace driftleaf {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || !g_utf8_validate(value, -1, nullptr)) {
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<fs::path> home_dir() {
  if (auto home = env_text("HOME"); home && fs::path(*home).is_absolute()) return fs::path(*home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() may answer -1 when there is no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // pw_dir points into buffer, so the path is copied out before buffer goes away.
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

// XDG_DATA_HOME if absolute (relative values are ignored), else ~/.local/share.
std::optional<fs::path> user_data_dir() {
  if (auto xdg = env_text("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    return fs::path(*xdg);
  }
  if (auto home = home_dir()) return *home / ".local" / "share";
  return std::nullopt;
}

bool anything_at(const fs::path& path) {
  struct stat st {};
  // lstat() does not follow links, so a dangling link at the path counts as something there and
  // stops the migration.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

Outcome<fs::path> data_file_path() {
  const auto base = user_data_dir();
  if (!base) {
    return Failure{
        "failed to resolve app data directory: neither XDG_DATA_HOME nor a home directory is set"};
  }
  return *base / std::string(config::kAppId) / std::string(config::kDataFileName);
}

std::optional<fs::path> legacy_data_file_path() {
  auto appdata = env_text("APPDATA");
  if (!appdata) return std::nullopt;
  return fs::path(*appdata) / std::string(config::kLegacyDir) / std::string(config::kDataFileName);
}

void migrate_legacy_data() {
  // Every failure here is silent by design: the copy is a courtesy, and the
  // command that triggered it must run either way (and reports its own
  // failure to find the data folder).
  const auto target = data_file_path();
  if (failure_of(target)) return;
  const fs::path& data_file = std::get<fs::path>(target);
  if (anything_at(data_file)) return;
  const auto legacy = legacy_data_file_path();
  if (!legacy || !anything_at(*legacy)) return;
  std::error_code ignored;
  fs::create_directories(data_file.parent_path(), ignored);
  // copy_options::none refuses to overwrite, so a data file that appeared since the check above
  // stays as it is; the error_code overload reports a failed copy without throwing.
  fs::copy_file(*legacy, data_file, fs::copy_options::none, ignored);
}

}  // namespace driftleaf
