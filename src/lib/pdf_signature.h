// Whether a path names a PDF the host may read: a regular file with a ".pdf"
// name or the "%PDF-" signature.
#pragma once

#include <string>

namespace driftleaf {

// True when `path` names an existing regular file (links followed).
bool names_regular_file(const std::string& path);

// True when `path` names an existing regular file (links followed) whose
// extension is "pdf" in any letter case, or whose first five bytes are "%PDF-".
bool looks_like_pdf(const std::string& path);

}  // namespace driftleaf
