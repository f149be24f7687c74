// Replacing the data file without ever leaving it half-written, and keeping a
// damaged one aside before the page's next save replaces it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/outcome.h"

namespace driftleaf {

// Writes `content` to a temporary file in the target's folder, flushes it to
// disk and renames it over `target`. On failure (the OS error of the failing
// step) the old file is untouched and no temporary file remains.
Outcome<Done> replace_file_atomically(const std::filesystem::path& target, std::string_view content);

// Makes changes to `folder`'s entries (a rename, a new folder) durable. A
// failure only weakens durability, so it is not reported.
void sync_folder(const std::filesystem::path& folder);

// Removes temporary files of replace_file_atomically() for `target` that a
// crash left behind, if they are at least `min_age` old.
void remove_stale_temp_files(const std::filesystem::path& target, std::chrono::seconds min_age);

// True for text a reader of the data file could not use, that is not blank:
// bytes that are not UTF-8, or text that is not JSON.
bool is_damaged_data(std::string_view text);

// When `content` (just read from `data_file`) is damaged, keeps it beside the
// data file as "<name>.damaged-<epoch ms>" so that the next save cannot lose
// it, unless a kept copy with the same bytes exists already. Succeeds with the
// path of the copy, or with nothing when nothing needed keeping; fails with
// the OS error when the copy could not be written.
Outcome<std::optional<std::filesystem::path>> keep_damaged_copy(
    const std::filesystem::path& data_file, std::string_view content);

}  // namespace driftleaf
