// Error texts handed to the page: the system's message for errno plus " (os error N)".
#pragma once

#include <string>

namespace driftleaf {

// e.g. "No such file or directory (os error 2)".
std::string os_error_text(int errnum);

}  // namespace driftleaf
