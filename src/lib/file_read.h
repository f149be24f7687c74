// Reading files named by path: each call opens and closes its own descriptor
// (no handle outlives it), and every failure is an OS error text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

using Bytes = std::vector<std::uint8_t>;

// The whole file. A folder fails with EISDIR.
Outcome<Bytes> read_whole_file(const std::string& path);

// At most `len` bytes from `offset` on: fewer at the end of the file, none at
// or past it.
Outcome<Bytes> read_file_range(const std::string& path, std::uint64_t offset, std::uint64_t len);

}  // namespace driftleaf
