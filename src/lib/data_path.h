// Where the data file lives, and the one-way copy of the legacy data file.
#pragma once

#include <filesystem>
#include <optional>

#include "lib/outcome.h"

namespace driftleaf {

// The data file in $XDG_DATA_HOME (when absolute) or ~/.local/share, under the
// app id. Resolved from the environment on every call, never cached. Fails
// with "failed to resolve app data directory: ..." when no user data folder
// can be determined (no usable XDG_DATA_HOME, HOME or password-database entry).
Outcome<std::filesystem::path> data_file_path();

// $APPDATA/Tamsel/data.json, or nothing when APPDATA is unset, empty or not UTF-8.
std::optional<std::filesystem::path> legacy_data_file_path();

// Copies the legacy data file to the data file path when nothing exists at the
// latter and the former exists. Silent: it never reports anything.
void migrate_legacy_data();

}  // namespace driftleaf
