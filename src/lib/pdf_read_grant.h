// Reads the web process makes itself: the host checks the request exactly as
// it checks read_pdf_chunk, opens the file and hands the open descriptor
// over, so the page's process never opens a file by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/outcome.h"
#include "lib/pdf_file.h"

namespace driftleaf {

enum class PdfReadKind {
  kChunk,  // read_pdf_chunk's {path, offset, len}: at most len bytes from offset
  kWhole,  // {path, len}: a document's first len bytes, len at most the largest document
};

struct PdfReadGrant {
  PdfFile file;
  std::uint64_t offset = 0;
  // Bytes to read: for a chunk what the file holds of the range now (0 at or
  // past its end), for a whole document `len` (fewer bytes there is an error).
  std::uint64_t count = 0;
};

// `args_json`: the call's JSON arguments. Errors are read_pdf_chunk's texts
// ("not a pdf file", "bad chunk length", argument texts, OS error texts).
Outcome<PdfReadGrant> grant_pdf_read(std::string_view args_json, PdfReadKind kind);

// The command name each kind of read answers to in error texts.
std::string_view pdf_read_command(PdfReadKind kind);

}  // namespace driftleaf
