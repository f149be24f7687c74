// Which PDFs the page may read, on every route (size, chunks, whole file,
// the descriptor hand-over, the local-file URL): only files the user handed
// over. A hand-over (launch argument, later launch, open dialog, drop) is
// readable for the rest of the run; it is kept for later runs once the page
// has put it in its recent list, and only as long as it stays there. A file
// taken out of the recent list stays readable only while it is the one being
// read (the open document), that is until another file is read or handed over.
//
// What the page saves can only take grants away: its recent list decides
// which of the files handed over in this run are kept, and which kept ones
// go, never that a file it was not given becomes readable.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

class FileGrants {
 public:
  // A hand-over from the user. Relative paths are taken against the current
  // folder. Returns false when the path names no regular file.
  bool grant(const std::string& path);

  // The canonical path to open when `path` (links and ".." resolved) is the
  // same file as a granted one, else nothing. A successful answer makes that
  // file the one being read.
  std::optional<std::string> resolve(const std::string& path);
  bool allows(const std::string& path) { return resolve(path).has_value(); }
  // Whether `path` is, as written, a grant (whether or not its file exists).
  bool names_grant(const std::string& path) const;

  // Grants kept from an earlier run (the grant file).
  void restore(const std::vector<std::string>& kept);

  // Follows the page's saved recent list (paths as the page has them):
  // hand-overs of this run that appear in it are kept from now on, kept
  // files missing from it go. Returns true when the kept list changed.
  bool follow_recents(const std::vector<std::string>& recents);

  // What later runs start with, in the order granted.
  std::vector<std::string> kept() const;

 private:
  bool matches(const std::string& granted, const std::string& canonical) const;

  mutable std::mutex mutex_;
  std::vector<std::string> kept_;          // in the recent list (or migrated from it)
  std::set<std::string> handed_over_;      // this run's hand-overs not yet in the recent list
  std::optional<std::string> lingering_;   // out of the recent list while being read
  std::optional<std::string> reading_;     // canonical path of the file read last
};

// The canonical path a read route opens for `path`; "file not handed over"
// for anything not granted, "file not found" for a grant whose file is gone.
Outcome<std::string> granted_file(FileGrants& grants, const std::string& path);

}  // namespace driftleaf
