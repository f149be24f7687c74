// Error texts for failures the operating system reports: its message for the
// errno value, then " (os error N)".
#pragma once

#include <string>

#include "lib/outcome.h"

namespace driftleaf {

// e.g. "No such file or directory (os error 2)".
std::string os_error_text(int errnum);

Failure os_failure(int errnum);

}  // namespace driftleaf
