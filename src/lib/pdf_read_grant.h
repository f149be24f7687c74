// Reads the web process makes itself: the host checks the request exactly as
// it checks read_pdf_chunk, opens the file and hands the open descriptor
// over, so the page's process never opens a file by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/outcome.h"
#include "lib/pdf_file.h"

namespace driftleaf {

class FileGrants;

struct PdfReadGrant {
  PdfFile file;
  std::uint64_t offset = 0;
  std::uint64_t count = 0;  // what the file holds of the range now: 0 at or past its end
};

// The checks of read_pdf_chunk, which reads through the grant too. Errors
// are its texts ("file not handed over", "not a pdf file", "bad chunk
// length", OS error texts).
Outcome<PdfReadGrant> grant_pdf_read(FileGrants& grants, const std::string& path, std::uint64_t offset,
                                     std::uint64_t len);

// The same from read_pdf_chunk's JSON arguments {path, offset, len}, with
// its argument texts for arguments of the wrong shape.
Outcome<PdfReadGrant> grant_pdf_read(FileGrants& grants, std::string_view args_json);

}  // namespace driftleaf
