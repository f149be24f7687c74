// Whatever bytes a data file may hold when the reader starts: the first input
// byte chooses where they lie (bit 0: the legacy file instead of data.json;
// bit 1: beside a left-over temporary file of an interrupted save), the rest
// is the content. load_data must hand the page the content or "", keep any
// damaged content aside first, and a save of the same bytes must read back
// unchanged without leaving temporary files behind. The host's reading of
// the launch document's first view from it stays within the reader's rules.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "lib/commands.h"
#include "lib/file_grants.h"
#include "lib/data_file.h"
#include "lib/first_view_plan.h"

namespace {

namespace fs = std::filesystem;
using driftleaf::fuzz::scratch;

void write(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files in the data folder whose names start with `prefix`.
int count_named(const fs::path& folder, std::string_view prefix, std::string_view content) {
  int found = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix) && read(it->path()) == content) ++found;
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (scratch() / "xdg").c_str(), 1);
  ::setenv("APPDATA", (scratch() / "appdata").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return -1;
  const bool as_legacy = (data[0] & 1) != 0;
  const bool with_left_over = (data[0] & 2) != 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fs::path folder = scratch() / "xdg" / "com.tamsel.app";
  const fs::path data_file = folder / "data.json";
  const fs::path legacy = scratch() / "appdata" / "Tamsel" / "data.json";
  driftleaf::fuzz::empty_folder(scratch() / "xdg");
  driftleaf::fuzz::empty_folder(scratch() / "appdata");
  write(as_legacy ? legacy : data_file, content);
  if (with_left_over) write(folder / ".data.json.Ab12Cd", "{\"half\":");

  if (const auto view = driftleaf::first_view_for(content, "a.pdf|1", 5)) {
    FUZZ_CHECK(view->page >= 1 && view->page <= 5 && view->zoom >= 0.5 && view->zoom <= 1, content);
  }

  const auto loaded = driftleaf::load_data();
  FUZZ_CHECK(!driftleaf::failure_of(loaded), std::get<driftleaf::Failure>(loaded).text);
  const bool utf8 = g_utf8_validate_len(content.data(), content.size(), nullptr);
  FUZZ_CHECK(std::get<std::string>(loaded) == (utf8 ? content : std::string()), content);
  if (driftleaf::is_damaged_data(content)) {
    FUZZ_CHECK(count_named(folder, "data.json.damaged-", content) == 1, content);
  }
  if (as_legacy) FUZZ_CHECK(read(legacy) == content, "the legacy file changed");

  static driftleaf::FileGrants grants;
  const auto saved = driftleaf::save_data(content, grants);
  FUZZ_CHECK(!driftleaf::failure_of(saved), std::get<driftleaf::Failure>(saved).text);
  FUZZ_CHECK(read(data_file) == content, content);
  // The young left-over may belong to a save in progress and stays; no new ones.
  std::error_code ec;
  int temp_files = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(".data.json.")) ++temp_files;
  }
  FUZZ_CHECK(temp_files == (with_left_over ? 1 : 0), content);
  return 0;
}
