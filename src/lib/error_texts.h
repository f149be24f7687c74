// The host's fixed error texts. The page and its tests match them exactly, so
// every part of the host that reports one of these cases uses these.
#pragma once

#include <string>
#include <string_view>

namespace driftleaf {

// A path that names no regular file: host calls, the local-file URL and the
// page's own assets all answer with this.
inline constexpr std::string_view kFileNotFound = "file not found";
inline constexpr std::string_view kNotAPdfFile = "not a pdf file";
inline constexpr std::string_view kBadChunkLength = "bad chunk length";
// Any read of a file the user never handed over (lib/file_grants.h), on
// every route, whether or not such a file exists.
inline constexpr std::string_view kNotHandedOver = "file not handed over";
// A whole-file read of a file larger than one chunk (config::kMaxChunkLen).
inline constexpr std::string_view kFileTooLarge = "file too large";
// Printing: pages were chosen for a printer that takes the file as it is.
inline constexpr std::string_view kPrintsWholeDocuments = "this printer prints whole documents only";
// Printing: the print dialog is already up.
inline constexpr std::string_view kPrintDialogOpen = "print dialog already open";

// e.g. "command `load_dat` not found".
std::string command_not_found_text(std::string_view command);
// e.g. "command `read_pdf_chunk` missing required argument `offset`".
std::string missing_argument_text(std::string_view command, std::string_view argument);
// e.g. "invalid argument `len` for command `read_pdf_chunk`: expected a non-negative integer".
std::string invalid_argument_text(std::string_view command, std::string_view argument,
                                  std::string_view expected);

}  // namespace driftleaf
