/*
 * Decides which files may be read, by comparing canonical paths with granted names. grant() puts a
 * name in handed_over_, follow_recents() moves it to kept_ once the recents list it, and resolve()
 * answers reads. reading_ and lingering_ let the document last read stay readable after its name
 * leaves kept_. mutex_ guards all four.
 */
#include "lib/file_grants.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "lib/error_texts.h"

namespace driftleaf {
namespace {

// Canonical absolute path of an existing regular file: links, "." and ".."
// resolved, relative paths taken against the current directory.
std::optional<std::string> canonical_regular_file(const std::string& path) {
  // A NUL inside the string would end the C path early, so a different file from the one named
  // would be looked up.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  struct stat st {};
  if (::stat(real.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

bool FileGrants::matches(const std::string& granted, const std::string& canonical) const {
  // Granted names are resolved again at each comparison, so a link granted by name follows its
  // current target.
  return granted == canonical || canonical_regular_file(granted) == canonical;
}

bool FileGrants::grant(const std::string& path) {
  auto canonical = canonical_regular_file(path);
  if (!canonical) return false;
  // Kept as the page will name it; a relative path only under its full name.
  const std::string& name = path.front() == '/' ? path : *canonical;
  std::lock_guard lock(mutex_);
  if (std::find(kept_.begin(), kept_.end(), name) == kept_.end()) handed_over_.insert(name);
  lingering_.reset();  // the user opens another document
  return true;
}

std::optional<std::string> FileGrants::resolve(const std::string& path) {
  auto canonical = canonical_regular_file(path);
  if (!canonical) return std::nullopt;
  std::lock_guard lock(mutex_);
  const auto granted = [&](const std::string& g) { return matches(g, *canonical); };
  if (std::any_of(kept_.begin(), kept_.end(), granted) ||
      std::any_of(handed_over_.begin(), handed_over_.end(), granted)) {
    // Reading another granted file ends the lingering: if x.pdf lingers and y.pdf is read, x.pdf
    // is refused until it is granted again.
    if (lingering_ && !granted(*lingering_)) lingering_.reset();
    reading_ = canonical;
    return canonical;
  }
  if (lingering_ && reading_ == canonical && granted(*lingering_)) return canonical;
  return std::nullopt;
}

bool FileGrants::names_grant(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // Compares text only, so it still knows a granted file that has since been deleted;
  // granted_file() then answers kFileNotFound instead of kNotHandedOver.
  return handed_over_.count(path) != 0 || std::find(kept_.begin(), kept_.end(), path) != kept_.end();
}

void FileGrants::restore(const std::vector<std::string>& kept) {
  std::lock_guard lock(mutex_);
  for (const auto& path : kept) {
    if (path.empty() || path.front() != '/') continue;
    if (std::find(kept_.begin(), kept_.end(), path) == kept_.end()) kept_.push_back(path);
    // Keeps a path from being in both lists at once.
    handed_over_.erase(path);
  }
}

bool FileGrants::follow_recents(const std::vector<std::string>& recents) {
  const std::set<std::string> listed(recents.begin(), recents.end());
  std::lock_guard lock(mutex_);
  // With kept_ {a, b}, handed_over_ {c} and recents {b, c}, kept_ becomes {b, c}, handed_over_ is
  // empty and the answer is true.
  bool changed = false;
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (listed.count(*it) != 0) {
      ++it;
      continue;
    }
    if (reading_ && matches(*it, *reading_)) lingering_ = *it;
    it = kept_.erase(it);
    changed = true;
  }
  for (auto it = handed_over_.begin(); it != handed_over_.end();) {
    if (listed.count(*it) == 0) {
      ++it;
      continue;
    }
    kept_.push_back(*it);
    it = handed_over_.erase(it);
    changed = true;
  }
  return changed;
}

std::vector<std::string> FileGrants::kept() const {
  std::lock_guard lock(mutex_);
  return kept_;
}

Outcome<std::string> granted_file(FileGrants& grants, const std::string& path) {
  if (auto canonical = grants.resolve(path)) return std::move(*canonical);
  return Failure{std::string(grants.names_grant(path) ? kFileNotFound : kNotHandedOver)};
}

}  // namespace driftleaf
