// What the fuzz targets share: a scratch folder on a memory file system (so
// the data file's fsync costs nothing), files in it for the commands to
// read, and a check that stops the run with a message.
#pragma once

#include <filesystem>
#include <string_view>

namespace driftleaf::fuzz {

// Created on first use, removed when the process exits. Holds "files/"
// (book.pdf, MAGIC starting with "%PDF-", notes.txt, tiny.pdf of 2 bytes,
// folder.pdf/ and a link to book.pdf) and nothing else at first.
const std::filesystem::path& scratch();

// Removes everything inside `folder` (the folder itself stays).
void empty_folder(const std::filesystem::path& folder);

// True when `path` names nothing outside scratch() once made absolute
// against scratch()/files: the commands may open it without reaching
// system files (a FIFO or /proc/kmsg would block the run).
bool inside_scratch(std::string_view path);

[[noreturn]] void fail(const char* what, std::string_view detail);

}  // namespace driftleaf::fuzz

// An invariant of the code under test; a broken one is a finding.
#define FUZZ_CHECK(cond, detail) \
  do {                           \
    if (!(cond)) ::driftleaf::fuzz::fail(#cond, (detail)); \
  } while (0)
