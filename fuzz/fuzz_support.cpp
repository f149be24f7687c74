/*
 * Builds one temporary folder of sample files per process on the first call of scratch(), and
 * later calls return the same path. The path check measures against that root, so calling it may
 * create the folder too. Failures in set-up and in the targets' checks both end in fail(), which
 * prints and aborts.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace driftleaf::fuzz {
namespace fs = std::filesystem;
namespace {

void write(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

fs::path make_scratch() {
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "driftleaf-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp", pattern);
  // Links in the base path are resolved here, because inside_scratch compares path text with this
  // root.
  const fs::path root = fs::canonical(pattern);
  const fs::path files = root / "files";
  fs::create_directories(files);
  write(files / "book.pdf", "%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n");
  write(files / "MAGIC", "%PDF-1.7 without an extension");
  write(files / "notes.txt", "plain text");
  write(files / "tiny.pdf", "%P");
  fs::create_directory(files / "folder.pdf");
  // The link's target is relative, so it is looked up in the link's own folder.
  fs::create_symlink("book.pdf", files / "link.pdf");
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
  });
  return root;
}

}  // namespace

const fs::path& scratch() {
  static const fs::path root = make_scratch();
  return root;
}

void empty_folder(const fs::path& folder) {
  std::error_code ec;
  // A missing or unreadable folder ends the loop at once, and an entry that can't be removed is
  // passed over.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

bool inside_scratch(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return true;  // refused before any open
  const fs::path given{std::string(path)};
  const fs::path absolute = given.is_absolute() ? given : scratch() / "files" / given;
  // Any ".." is refused, even one that would stay inside, such as "a/../book.pdf": if "a" were a
  // link, the system would resolve it differently from the text.
  for (const auto& part : absolute) {
    if (part == "..") return false;
  }
  const std::string text = absolute.lexically_normal().string();
  // The closing slash keeps out a sibling whose name merely begins with the root's, as "/tmp/ab/x"
  // would for "/tmp/a".
  const std::string root = scratch().string() + "/";
  return text.starts_with(root);
}

void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n  detail: %.*s\n", what,
               static_cast<int>(detail.size()), detail.data());
  // Aborting raises a signal that the fuzzer reports as a crash, and it skips exit handlers, so
  // the scratch folder stays behind.
  std::abort();
}

}  // namespace driftleaf::fuzz
