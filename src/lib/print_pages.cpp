/*
 * Turns a page choice into the text of a page-ranges option. The choice becomes spans counted from
 * 1, which are sorted, merged and written out. An empty span list stands for the whole document,
 * so it succeeds even with a printer that cannot pick pages.
 */
#include "lib/print_pages.h"

#include <algorithm>
#include <climits>

#include "lib/error_texts.h"

namespace driftleaf {
namespace {

// Being the largest long, it wins each std::max when spans are merged, so an open end stays open.
constexpr long kOpenEnd = LONG_MAX;

struct Span {
  long first;  // from 1
  long last;   // from 1, or kOpenEnd
};

std::vector<Span> chosen_spans(const PrintChoice& choice) {
  std::vector<Span> spans;
  // A current page of -1 adds no span, and the whole document prints.
  if (choice.pages == PrintPages::kCurrent && choice.current_page >= 0) {
    spans.push_back({choice.current_page + 1L, choice.current_page + 1L});
  } else if (choice.pages == PrintPages::kRanges) {
    for (const auto& r : choice.ranges) {
      const long first = std::max(r.start, 0) + 1L;
      // Start 2 and end 4 give 3-5; start 4 and end -1 give "5-".
      spans.push_back({first, r.end < r.start ? kOpenEnd : std::max(r.end + 1L, first)});
    }
  }
  return spans;
}

std::vector<Span> joined(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
  std::vector<Span> out;
  for (const auto& s : spans) {
    // The open end is tested first because adding 1 to LONG_MAX would overflow. The + 1 joins
    // neighbours: 1-3 and 4-6 become 1-6.
    if (!out.empty() && (out.back().last == kOpenEnd || s.first <= out.back().last + 1)) {
      out.back().last = std::max(out.back().last, s.last);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

std::string span_text(const Span& s) {
  if (s.last == kOpenEnd) return std::to_string(s.first) + "-";
  if (s.first == s.last) return std::to_string(s.first);
  return std::to_string(s.first) + "-" + std::to_string(s.last);
}

}  // namespace

Outcome<std::optional<std::string>> page_ranges_option(const PrintChoice& choice) {
  const auto spans = joined(chosen_spans(choice));
  // "1-" is the whole document too.
  if (spans.empty() || (spans.size() == 1 && spans[0].first == 1 && spans[0].last == kOpenEnd)) {
    return std::optional<std::string>();
  }
  if (!choice.printer_picks_pages) return Failure{std::string(kPrintsWholeDocuments)};
  std::string text;
  for (const auto& s : spans) {
    if (!text.empty()) text += ',';
    text += span_text(s);
  }
  return std::optional<std::string>(std::move(text));
}

}  // namespace driftleaf
