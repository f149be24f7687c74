#include "lib/jpx_filter_name.h"

#include <cstring>

namespace driftleaf {

namespace {

// PDF whitespace and delimiters: what ends a name.
bool ends_name(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\f': case '\r': case ' ':
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether the name starting at `at` (just after its "/") is one of the two,
// decoding a "#" only when two hex digits follow it, as both engines do.
bool names_jpx_at(std::string_view bytes, std::size_t at) {
  constexpr std::size_t kLongest = sizeof "JPXDecode" - 1;
  char name[kLongest + 1];
  std::size_t length = 0;
  while (at < bytes.size() && !ends_name(bytes[at]) && length <= kLongest) {
    char c = bytes[at++];
    if (c == '#' && at + 1 < bytes.size() && hex_digit(bytes[at]) >= 0 && hex_digit(bytes[at + 1]) >= 0) {
      c = static_cast<char>(hex_digit(bytes[at]) * 16 + hex_digit(bytes[at + 1]));
      at += 2;
    }
    name[length++] = c;
  }
  const std::string_view read(name, length);
  return (at == bytes.size() || ends_name(bytes[at])) && (read == "JPX" || read == "JPXDecode");
}

}  // namespace

bool holds_jpx_filter_name(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const void* slash = std::memchr(bytes.data() + at, '/', bytes.size() - at);
    if (!slash) return false;
    at = static_cast<std::size_t>(static_cast<const char*>(slash) - bytes.data()) + 1;
    // Most names are ruled out by their first byte.
    if (at < bytes.size() && (bytes[at] == 'J' || bytes[at] == '#') && names_jpx_at(bytes, at)) return true;
  }
  return false;
}

}  // namespace driftleaf
