/*
 * Reduces one raw argument to a path by checking its encoding, peeling off white space and quotes,
 * and then either decoding a file URL or keeping the text. The encoding check has to come first,
 * since the trimming steps through the text character by character and relies on valid UTF-8. The
 * file system is not consulted, so a returned path may name nothing.
 */
#include "lib/args.h"

#include <glib.h>

#include <algorithm>

namespace driftleaf {
namespace {

// Code points with the Unicode White_Space property.
bool is_unicode_space(gunichar c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// `text` must be valid UTF-8.
std::string_view trim_space(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && is_unicode_space(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  // Walks back by whole characters, as a white space character can take up to three bytes; for
  // text that is all space, begin has already reached end.
  while (begin < end) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr || !is_unicode_space(g_utf8_get_char(last))) break;
    end = last;
  }
  return {begin, static_cast<size_t>(end - begin)};
}

// Strips every quote at either end, paired or not, and keeps inner ones: ""a"b" becomes a"b. Text
// made only of quotes becomes empty.
std::string_view trim_quotes(std::string_view text) {
  const size_t first = text.find_first_not_of('"');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of('"');
  return text.substr(first, last - first + 1);
}

bool has_file_scheme(std::string_view text) {
  static constexpr std::string_view kScheme = "file:";
  // The length is tested first because a view has no terminator to stop the comparison.
  return text.size() >= kScheme.size() &&
         g_ascii_strncasecmp(text.data(), kScheme.data(), kScheme.size()) == 0;
}

// Local path of a file URL; nothing for a remote host, a malformed URL or a
// path that is not UTF-8.
std::optional<std::string> path_from_file_url(const std::string& url) {
  g_autofree char* host = nullptr;
  g_autofree char* path = g_filename_from_uri(url.c_str(), &host, nullptr);
  if (path == nullptr) return std::nullopt;
  if (host != nullptr && *host != '\0' && g_ascii_strcasecmp(host, "localhost") != 0) {
    return std::nullopt;
  }
  // The URL was valid UTF-8, but an escape such as %FF decodes to a byte that is not, so the
  // result is checked again.
  if (!g_utf8_validate(path, -1, nullptr)) return std::nullopt;
  return std::string(path);
}

}  // namespace

std::optional<std::string> normalize_launch_arg(std::string_view arg) {
  if (!g_utf8_validate_len(arg.data(), arg.size(), nullptr)) return std::nullopt;
  if (arg.find('\0') != std::string_view::npos) return std::nullopt;
  // White space may lie outside and inside the quotes, hence two passes: " a.pdf " in quotes first
  // loses the quotes, then the inner spaces.
  const std::string_view text = trim_space(trim_quotes(trim_space(arg)));
  // Tested after trimming, so a quoted switch is dropped as well.
  if (text.empty() || text.front() == '-') return std::nullopt;
  if (has_file_scheme(text)) return path_from_file_url(std::string(text));
  return std::string(text);
}

}  // namespace driftleaf
