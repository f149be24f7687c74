// The host commands the page may call, each with its result or error text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/file_read.h"
#include "lib/outcome.h"
#include "lib/pdf_file.h"

namespace driftleaf {

class LaunchPdf;

// The data file's content; "" when there is no data file (or no data folder)
// and when its bytes are not UTF-8. Content that is not JSON (or not UTF-8)
// is first kept beside the data file as data.json.damaged-<epoch ms>, so the
// page's next save cannot lose it. Fails with the OS error text when the file
// exists but cannot be read, or when its damaged content could not be kept:
// the page must then not write over it.
Outcome<std::string> load_data();

// Replaces the data file with `content`, atomically (temporary file, fsync,
// rename), creating the folder first. On failure the old file is unchanged.
Outcome<Done> save_data(std::string_view content);

// The reads serve only files that pass the PDF check and hold the PDF header
// (lib/pdf_file.h); anything else is "not a pdf file" ("file not found" for
// pdf_file_size of a path that names no regular file).
Outcome<std::uint64_t> pdf_file_size(const std::string& path);
// Opens a file for the reads above: the same checks and texts.
Outcome<PdfFile> open_pdf_for_reading(const std::string& path);
Outcome<Bytes> read_pdf_bytes(const std::string& path);
Outcome<Bytes> read_pdf_chunk(const std::string& path, std::uint64_t offset, std::uint64_t len);
std::optional<std::string> take_launch_pdf(LaunchPdf& launch_pdf);

}  // namespace driftleaf
