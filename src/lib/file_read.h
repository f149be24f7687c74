// Reading files, by path or through a descriptor the caller holds. A read by
// path opens and closes its own descriptor (no handle outlives it); every
// failure is an OS error text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

using Bytes = std::vector<std::uint8_t>;

// Opens `path` for reading when it names a regular file (links followed),
// never waiting on what it names: a FIFO or device put in its place fails at
// once. -1 with errno set on failure: the open's own, EISDIR for a folder,
// EINVAL for anything else that is no regular file. The caller closes it.
int open_regular_file(const std::string& path);

// The whole file. A folder fails with EISDIR.
Outcome<Bytes> read_whole_file(const std::string& path);

// At most `len` bytes from `offset` on: fewer at the end of the file, none at
// or past it.
Outcome<Bytes> read_file_range(const std::string& path, std::uint64_t offset, std::uint64_t len);

// The same two reads through an open descriptor; neither moves its offset.
Outcome<Bytes> read_all_at(int fd);
Outcome<Bytes> read_range_at(int fd, std::uint64_t offset, std::uint64_t len);

// Reads into `buffer` from `offset` until `size` bytes are there or the file
// ends (EINTR retried); the count read.
Outcome<std::size_t> pread_fully(int fd, std::uint8_t* buffer, std::size_t size, std::uint64_t offset);

}  // namespace driftleaf
