// Where the data file lives, and the one-way copy of the legacy data file.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace driftleaf {

// Thrown when no user data folder can be determined (no usable
// XDG_DATA_HOME, HOME or password-database entry). Its what() reads
// "failed to resolve app data directory: ...".
class DataDirError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data file in $XDG_DATA_HOME (when absolute) or ~/.local/share, under the
// app id. Resolved from the environment on every call, never cached.
std::filesystem::path data_file_path();

// $APPDATA/Tamsel/data.json, or nothing when APPDATA is unset, empty or not UTF-8.
std::optional<std::filesystem::path> legacy_data_file_path();

// Copies the legacy data file to the data file path when nothing exists at the
// latter and the former exists. Silent: never throws, never reports.
void migrate_legacy_data() noexcept;

}  // namespace driftleaf
