/*
 * Keeps one optional path under a mutex; a second store replaces the first.
 */
#include "lib/launch_pdf.h"

#include <utility>

namespace driftleaf {

void LaunchPdf::store(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

std::optional<std::string> LaunchPdf::peek() {
  std::lock_guard lock(mutex_);
  return path_;
}

std::optional<std::string> LaunchPdf::take() {
  std::lock_guard lock(mutex_);
  // A plain move would leave the optional engaged with a moved-from string.
  return std::exchange(path_, std::nullopt);
}

}  // namespace driftleaf
