// Replacing the data file without ever leaving it half-written, and keeping a
// damaged one aside before it is replaced.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace driftleaf {

// Writes `content` to a temporary file in the target's folder, flushes it to
// disk and renames it over `target`. Returns 0, or the errno of the failing
// step; on failure the old file is untouched and no temporary file remains.
int replace_file_atomically(const std::filesystem::path& target, std::string_view content);

// True when the file holds text that a reader of the data file could not use
// (bytes that are not UTF-8, or text that is not JSON) and is not blank.
bool holds_damaged_data(const std::filesystem::path& file);

// If `data_file` holds damaged data, keeps it beside itself as
// "<name>.damaged-<epoch ms>" (the original stays in place) and returns that
// path. Returns nothing when there is nothing to keep. Sets `*err` to the
// errno when a copy was needed but could not be made.
std::optional<std::filesystem::path> keep_damaged_copy(const std::filesystem::path& data_file,
                                                       int* err);

}  // namespace driftleaf
