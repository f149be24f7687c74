// Host calls as the page could send them: each input line is one call, a
// command name, a space, and the argument object's JSON text (as the bridge
// passes it on). Up to eight calls run in order against a fresh data folder,
// so a save can be followed by a load. Paths stay inside the scratch folder,
// whose files were all handed over (so reads get past the grant check), but
// a save's recent list can take grants away again.
#include <glib.h>
#include <unistd.h>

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
#include "lib/pdf_read_grant.h"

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

// The page's process reads through a grant of the same request: the two must
// agree on every JSON object of arguments (texts, and how many bytes).
void check_grant_agrees(driftleaf::FileGrants& grants, std::string_view args, const driftleaf::CallResult& result) {
  if (!json::parse(args, nullptr, /*allow_exceptions=*/false).is_object()) return;
  const auto grant = driftleaf::grant_pdf_read(grants, args);
  const std::string detail = "read grant for " + std::string(args);
  if (const auto* failure = std::get_if<driftleaf::Failure>(&result)) {
    FUZZ_CHECK(driftleaf::failure_of(grant) && driftleaf::failure_of(grant)->text == failure->text, detail);
    return;
  }
  FUZZ_CHECK(!driftleaf::failure_of(grant), detail);
  FUZZ_CHECK(std::get<driftleaf::PdfReadGrant>(grant).count == std::get<driftleaf::BytesReply>(result).bytes.size(),
             detail);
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
    if (name == "read_pdf_chunk") check_grant_agrees(grants, args, result);
  }
  return 0;
}
