/*
 * Keeps a set of canonical file paths and answers whether a requested path leads to one of them.
 * Allowing and resolving use the same canonicalisation, so different spellings of a path, or links
 * to one file, compare equal. The disk lookups run before the mutex is taken, so it is held only
 * for the set.
 */
#include "lib/local_file_scope.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace driftleaf {
namespace {

// Canonical absolute path of an existing regular file: links, "." and ".."
// resolved, relative paths taken against the current directory.
std::optional<std::string> canonical_regular_file(const std::string& path) {
  // c_str() ends at the first NUL for the system calls, so a longer string would be looked up as
  // its shorter beginning.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  struct stat st {};
  if (::stat(real.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

bool LocalFileScope::allow(const std::string& path) {
  auto canonical = canonical_regular_file(path);
  if (!canonical) return false;
  std::lock_guard lock(mutex_);
  allowed_.insert(std::move(*canonical));
  return true;
}

std::optional<std::string> LocalFileScope::resolve(const std::string& path) const {
  auto canonical = canonical_regular_file(path);
  if (!canonical) return std::nullopt;
  std::lock_guard lock(mutex_);
  // A link retargeted since it was allowed resolves to its new target, which must itself be in the
  // set.
  if (allowed_.count(*canonical) == 0) return std::nullopt;
  return canonical;
}

std::optional<std::string> decode_local_file_path(std::string_view escaped) {
  g_autofree char* decoded =
      g_uri_unescape_segment(escaped.data(), escaped.data() + escaped.size(), nullptr);
  // g_uri_unescape_segment refuses "%00" and malformed escapes by returning NULL.
  if (decoded == nullptr || decoded[0] != '/') return std::nullopt;
  if (!g_utf8_validate(decoded, -1, nullptr)) return std::nullopt;
  return std::string(decoded);
}

}  // namespace driftleaf
