// The grant file: the host's own record of the files the page may read
// across runs (lib/file_grants.h), beside the data file as grants.json. No
// host call writes it; the page's saves can only narrow it.
//
// Its existence marks the one-time migration done: the first run that finds
// no grant file grants the recent list of the data file an earlier version
// wrote, once. A grant file that cannot be read or is damaged means no kept
// grants, and the migration never runs again (a damaged file must not turn
// into the wider grants of a recent list the page has written since).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

class FileGrants;

// grants.json beside the data file.
Outcome<std::filesystem::path> grant_file_path();

// The paths of a grant file's text, or nothing when it is damaged (not
// JSON, not {"files": [text...]}).
std::optional<std::vector<std::string>> parse_grant_file(std::string_view text);
std::string grant_file_text(const std::vector<std::string>& files);

// The recent list's paths in the data file's text (entries without a text
// path skipped); empty for anything else, damaged text included.
std::vector<std::string> recent_paths(std::string_view data_text);

// At start-up: restores the kept grants, or, when there is no grant file,
// migrates the data file's recent list and writes the grant file. Silent:
// failures leave fewer grants, never more.
void load_grants(FileGrants& grants);

// Before the page's `data_text` replaces the data file: narrows the grants
// to its recent list and writes the grant file when they changed or when it
// does not exist yet. A failure must stop the save, so that a data file this
// version's page wrote is never migrated later.
Outcome<Done> follow_saved_data(FileGrants& grants, std::string_view data_text);

}  // namespace driftleaf
