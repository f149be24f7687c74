/*
 * Runs normalize_launch_arg over a table of launch arguments and compares each result with the
 * path expected, or with no path where the argument should be dropped.
 */
#include "lib/args.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace driftleaf {
namespace {

// `name` becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. `arg` is a std::string so that it can hold a NUL byte.
struct Case {
  const char* name;
  std::string arg;
  std::optional<std::string> path;
};

class NormalizeLaunchArg : public ::testing::TestWithParam<Case> {};

TEST_P(NormalizeLaunchArg, YieldsExpectedPath) {
  // Two empty optionals compare equal, so a dropped argument passes only when no path comes back;
  // an empty string would fail.
  EXPECT_EQ(normalize_launch_arg(GetParam().arg), GetParam().path) << "argument: " << GetParam().arg;
}

// An empty optional: the argument names no file to open.
const std::optional<std::string> kDropped;

// The cases also pin the order of steps. "\"-v\"" is dropped, so quotes come off before the switch
// check, and "\" /a/my book.pdf \"" shows that spaces inside the quotes are trimmed too. Only file
// URLs are decoded: %20 becomes a space, whereas an escaped slash, an escaped NUL or bytes that
// are not UTF-8 drop the argument. The NUL case passes an explicit length, as the literal would
// otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeLaunchArg,
    ::testing::Values(
        Case{"plain", "/home/a/book.pdf", "/home/a/book.pdf"},
        Case{"relative_stays_relative", "books/a.pdf", "books/a.pdf"},
        Case{"surrounding_spaces", "  /a/b.pdf \t", "/a/b.pdf"},
        Case{"doubled_quotes", "\"\"/a/b.pdf\"\"", "/a/b.pdf"},
        Case{"spaces_inside_quotes", "\" /a/my book.pdf \"", "/a/my book.pdf"},
        Case{"one_sided_quote", "\"/a/b.pdf", "/a/b.pdf"},
        Case{"inner_quote_kept", "/a/say\"hi\".pdf", "/a/say\"hi\".pdf"},
        Case{"unicode_spaces", "\u00a0\u3000/a/b.pdf\u2003\u2029\u0085", "/a/b.pdf"},
        Case{"zero_width_space_is_not_white_space", "\u200b/a.pdf", "\u200b/a.pdf"},
        Case{"long_switch", "--new-window", kDropped},
        Case{"short_switch_in_quotes", "\"-v\"", kDropped},
        Case{"lone_dash", "-", kDropped},
        Case{"empty", "", kDropped},
        Case{"only_quotes_and_spaces", " \"\" ", kDropped},
        Case{"file_url_percent_escapes", "file:///home/a/My%20Book.pdf", "/home/a/My Book.pdf"},
        Case{"file_url_utf8_escapes", "file:///tmp/%C3%A9t%C3%A9.pdf", "/tmp/\u00e9t\u00e9.pdf"},
        Case{"file_url_upper_case_scheme", "FILE:///tmp/a.pdf", "/tmp/a.pdf"},
        Case{"file_url_localhost", "file://localhost/tmp/a.pdf", "/tmp/a.pdf"},
        Case{"file_url_quoted", "\"file:///tmp/a%20b.pdf\"", "/tmp/a b.pdf"},
        Case{"file_url_remote_host", "file://server/share/a.pdf", kDropped},
        Case{"file_url_escaped_slash", "file:///tmp/a%2Fb.pdf", kDropped},
        Case{"file_url_escaped_nul", "file:///tmp/a%00.pdf", kDropped},
        Case{"file_url_not_utf8", "file:///tmp/%FF.pdf", kDropped},
        Case{"file_url_without_path", "file://", kDropped},
        Case{"other_scheme_taken_as_path", "https://example.org/a.pdf",
             "https://example.org/a.pdf"},
        Case{"invalid_utf8", std::string("/tmp/\xff\xfe.pdf"), kDropped},
        Case{"embedded_nul", std::string("/tmp/a\0.pdf", 10), kDropped}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace driftleaf
