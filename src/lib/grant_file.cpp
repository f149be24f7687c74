/*
 * Keeps the list of granted files on disk and carries it between runs. Start-up loads the list
 * into the grants object, or seeds it from the data file's recent list when no grant file exists.
 * Each later save passes its text through the same recent-list parser, updates the grants, and
 * writes the file from what they then keep. The grants object is the shared state: it is updated
 * first and written out second.
 */
#include "lib/grant_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "lib/data_file.h"
#include "lib/data_path.h"
#include "lib/file_grants.h"
#include "lib/file_read.h"
#include "lib/os_error.h"

namespace driftleaf {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

constexpr const char* kGrantFileName = "grants.json";

json parse(std::string_view text) { return json::parse(text, nullptr, /*allow_exceptions=*/false); }

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// True only when the name is certainly absent. lstat does not follow links, so a dangling link
// counts as present, and so does a path that fails for another reason such as EACCES; neither
// starts a migration.
bool nothing_at(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

Outcome<Done> write_grant_file(const fs::path& path, const FileGrants& grants) {
  std::error_code ec;
  // On a first run the folder may not exist yet; one that already exists is no error here.
  fs::create_directories(path.parent_path(), ec);
  if (ec) return os_failure(ec.value());
  return replace_file_atomically(path, grant_file_text(grants.kept()));
}

}  // namespace

Outcome<fs::path> grant_file_path() {
  auto data = data_file_path();
  if (const Failure* failure = failure_of(data)) return *failure;
  return std::get<fs::path>(data).parent_path() / kGrantFileName;
}

std::optional<std::vector<std::string>> parse_grant_file(std::string_view text) {
  const json parsed = parse(text);
  if (!parsed.is_object()) return std::nullopt;
  const auto files = parsed.find("files");
  if (files == parsed.end() || !files->is_array()) return std::nullopt;
  std::vector<std::string> paths;
  for (const auto& file : *files) {
    // One entry that is not text rejects the whole list, whereas the recent list below merely
    // skips such entries.
    if (!file.is_string()) return std::nullopt;
    paths.push_back(file.get<std::string>());
  }
  return paths;
}

std::string grant_file_text(const std::vector<std::string>& files) {
  // Paths are raw bytes and may not be valid UTF-8. With the default handler dump would throw on
  // them; here the bad bytes become replacement characters.
  return json{{"files", files}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::vector<std::string> recent_paths(std::string_view data_text) {
  const json data = parse(data_text);
  std::vector<std::string> paths;
  if (!data.is_object()) return paths;
  const auto recents = data.find("recents");
  if (recents == data.end() || !recents->is_array()) return paths;
  for (const auto& entry : *recents) {
    if (!entry.is_object()) continue;
    const auto path = entry.find("path");
    if (path != entry.end() && path->is_string()) paths.push_back(path->get<std::string>());
  }
  return paths;
}

void load_grants(FileGrants& grants) {
  const auto resolved = grant_file_path();
  if (failure_of(resolved)) return;
  const fs::path& path = std::get<fs::path>(resolved);
  if (!nothing_at(path)) {
    // Unreadable or damaged: no kept grants, and no migration either.
    const auto read = read_whole_file(path.string());
    if (failure_of(read)) return;
    if (auto kept = parse_grant_file(as_text(std::get<Bytes>(read)))) grants.restore(*kept);
    return;
  }
  // First run of a version with grants: the recent list it finds was put
  // there by hand-overs of an earlier version.
  const auto data = data_file_path();
  if (const auto read = read_whole_file(std::get<fs::path>(data).string()); !failure_of(read)) {
    // Must come before the write below, which stores what the grants keep at that moment.
    grants.restore(recent_paths(as_text(std::get<Bytes>(read))));
  }
  // Unwritten, the migration runs again next time; the page's next save
  // tries the write first and fails without it, so the data file is still
  // the earlier version's then.
  (void)write_grant_file(path, grants);
}

Outcome<Done> follow_saved_data(FileGrants& grants, std::string_view data_text) {
  const auto resolved = grant_file_path();
  if (const Failure* failure = failure_of(resolved)) return *failure;
  const fs::path& path = std::get<fs::path>(resolved);
  const bool changed = grants.follow_recents(recent_paths(data_text));
  // With no file yet, even an unchanged empty list is written, as an empty "files" array, and its
  // presence alone rules out a later migration.
  if (!changed && !nothing_at(path)) return Done{};
  return write_grant_file(path, grants);
}

}  // namespace driftleaf
