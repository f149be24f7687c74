// The launch path waiting for the page: filled once at start-up, taken once.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace driftleaf {

class LaunchPdf {
 public:
  void store(std::string path);
  // The stored path, left in place.
  std::optional<std::string> peek();
  // Returns the stored path and leaves the state empty.
  std::optional<std::string> take();

 private:
  std::mutex mutex_;
  std::optional<std::string> path_;
};

}  // namespace driftleaf
