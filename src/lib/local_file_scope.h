// Which local files the page may fetch through the local-file URL: only files
// the user handed over during this run (launch arguments, hand-over from a
// later launch, the open dialog's choice, dropped files).
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace driftleaf {

class LocalFileScope {
 public:
  // Allows the file at `path` (resolved against the current directory, links
  // and ".." resolved). Returns false when the path names no regular file.
  bool allow(const std::string& path);

  // The canonical path to open when `path` resolves to an allowed file, else nothing.
  std::optional<std::string> resolve(const std::string& path) const;
  bool allows(const std::string& path) const { return resolve(path).has_value(); }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> allowed_;
};

// Decodes the percent-encoded path component of a local-file URL. Returns
// nothing unless the result is an absolute path of valid UTF-8 without NUL.
std::optional<std::string> decode_local_file_path(std::string_view escaped);

}  // namespace driftleaf
