// The local-file URL's path as the web view hands it over, percent-escaped,
// and the grants that decide whether it may be served (relative paths,
// which only a user-given path can be, are taken against the scratch files). Only book.pdf (also
// reachable through link.pdf) is allowed: whatever the input, the grants may
// answer with that file's canonical path or nothing.
#include <glib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lib/file_grants.h"
#include "lib/local_file_url.h"

namespace {

namespace fs = std::filesystem;

struct Allowed {
  driftleaf::FileGrants grants;
  std::string book = fs::canonical(driftleaf::fuzz::scratch() / "files" / "book.pdf").string();
  Allowed() {
    if (!grants.grant(book)) driftleaf::fuzz::fail("allow book.pdf", book);
  }
};

}  // namespace

// Relative paths are taken against the folder of the allowed file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto files = driftleaf::fuzz::scratch() / "files";
  if (::chdir(files.c_str()) != 0) driftleaf::fuzz::fail("chdir", files.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static Allowed allowed;
  const std::string_view escaped(reinterpret_cast<const char*>(data), size);
  const std::string detail(escaped);

  const auto decoded = driftleaf::decode_local_file_path(escaped);
  if (decoded) {
    FUZZ_CHECK(decoded->starts_with('/'), detail);
    FUZZ_CHECK(decoded->find('\0') == std::string::npos, detail);
    FUZZ_CHECK(g_utf8_validate_len(decoded->data(), decoded->size(), nullptr), detail);
    const auto served = allowed.grants.resolve(*decoded);
    FUZZ_CHECK(!served || *served == allowed.book, detail);
  }

  // The same text as a path given by the user (open dialog, drop): grants
  // that took it serve it under its canonical name, and nothing else.
  const std::string raw(escaped);
  driftleaf::FileGrants fresh;
  if (fresh.grant(raw)) {
    const auto served = fresh.resolve(raw);
    FUZZ_CHECK(served.has_value(), detail);
    FUZZ_CHECK(fs::path(*served).is_absolute() && fs::is_regular_file(*served), detail);
    FUZZ_CHECK(!fresh.allows(allowed.book) || *served == allowed.book, detail);
  } else {
    FUZZ_CHECK(!fresh.allows(raw), detail);
  }
  return 0;
}
