#include "lib/os_error.h"

#include <glib.h>

namespace driftleaf {

std::string os_error_text(int errnum) {
  // g_strerror is thread-safe and returns UTF-8 in the user's language.
  return std::string(g_strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

Failure os_failure(int errnum) { return Failure{os_error_text(errnum)}; }

}  // namespace driftleaf
