// Host calls as the page could send them: each input line is one call, a
// command name, a space, and the argument object's JSON text (as the bridge
// passes it on). Up to eight calls run in order against a fresh data folder,
// so a save can be followed by a load. Paths stay inside the scratch folder,
// whose files were all handed over (so reads get past the grant check), but
// a save's recent list can take grants away again.
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "lib/app_config.h"
#include "lib/dispatcher.h"
#include "lib/file_grants.h"
#include "lib/launch_pdf.h"

namespace {

using driftleaf::fuzz::scratch;
using nlohmann::json;

constexpr int kMaxCalls = 8;

// Whether the call may run here: every text argument that could be a path
// names something inside the scratch folder.
bool safe_to_run(std::string_view json_args) {
  const json args = json::parse(json_args, nullptr, /*allow_exceptions=*/false);
  if (!args.is_object()) return true;
  const auto path = args.find("path");
  return path == args.end() || !path->is_string() ||
         driftleaf::fuzz::inside_scratch(path->get_ref<const std::string&>());
}

void check_reply(std::string_view name, const driftleaf::CallResult& result) {
  const std::string detail(name);
  if (const auto* failure = std::get_if<driftleaf::Failure>(&result)) {
    FUZZ_CHECK(!failure->text.empty(), detail);
    FUZZ_CHECK(g_utf8_validate_len(failure->text.data(), failure->text.size(), nullptr), detail);
    return;
  }
  FUZZ_CHECK(driftleaf::Dispatcher::knows(name), detail);
  if (const auto* reply = std::get_if<driftleaf::JsonReply>(&result)) {
    FUZZ_CHECK(json::accept(reply->json), detail + ": " + reply->json);
  } else {
    const auto& bytes = std::get<driftleaf::BytesReply>(result).bytes;
    FUZZ_CHECK(name == "read_pdf_chunk", detail);
    FUZZ_CHECK(bytes.size() <= driftleaf::config::kMaxChunkLen, detail);
  }
}

// The bytes of `len` from `offset` in the file at `path`, read plainly
// (open and pread), without any of the host's own reading code.
std::string plain_read(const std::string& path, std::uint64_t offset, std::uint64_t len) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) driftleaf::fuzz::fail("open", path);
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < len) {
    const ssize_t n = ::pread(fd, buffer, std::min<std::uint64_t>(sizeof buffer, len - bytes.size()),
                              static_cast<off_t>(offset + bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// A successful read answers with exactly the bytes the file holds there.
void check_bytes_read(std::string_view name, std::string_view args, const driftleaf::CallResult& result) {
  if (name != "read_pdf_chunk" && name != "read_pdf_bytes") return;
  if (std::holds_alternative<driftleaf::Failure>(result)) return;
  const json given = json::parse(args);  // it succeeded: a JSON object
  const std::string path = given["path"].get<std::string>();
  const std::string detail = std::string(name) + " " + std::string(args);
  if (name == "read_pdf_chunk") {
    const auto& bytes = std::get<driftleaf::BytesReply>(result).bytes;
    const std::string expected = plain_read(path, given["offset"].get<std::uint64_t>(), given["len"].get<std::uint64_t>());
    FUZZ_CHECK(std::string(bytes.begin(), bytes.end()) == expected, detail);
  } else if (name == "read_pdf_bytes") {
    const json bytes = json::parse(std::get<driftleaf::JsonReply>(result).json);
    std::string got;
    for (const auto& b : bytes) got += static_cast<char>(b.get<int>());
    FUZZ_CHECK(got == plain_read(path, 0, driftleaf::config::kMaxChunkLen + 1), detail);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto& root = scratch();
  ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  ::setenv("HOME", (root / "home").c_str(), 1);
  ::setenv("APPDATA", (root / "appdata").c_str(), 1);
  if (::chdir((root / "files").c_str()) != 0) driftleaf::fuzz::fail("chdir", root.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static driftleaf::LaunchPdf launch_pdf;
  static driftleaf::FileGrants grants;
  static const driftleaf::Dispatcher dispatcher(launch_pdf, grants);
  driftleaf::fuzz::empty_folder(scratch() / "xdg");
  for (const char* name : {"book.pdf", "MAGIC", "notes.txt", "tiny.pdf", "link.pdf"}) {
    grants.grant((scratch() / "files" / name).string());
  }
  launch_pdf.store((scratch() / "files" / "book.pdf").string());

  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int call = 0; call < kMaxCalls && !input.empty(); ++call) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view args = space == std::string_view::npos ? "" : line.substr(space + 1);
    if (!safe_to_run(args)) return -1;  // not worth keeping in the corpus
    const auto result = dispatcher.call(name, args);
    check_reply(name, result);
    check_bytes_read(name, args, result);
  }
  return 0;
}
