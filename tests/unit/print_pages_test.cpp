/*
 * Checks how a page choice becomes the page list handed to CUPS, or a refusal when the printer
 * cannot pick pages. Choices count pages from 0 while the option text counts from 1, so every
 * expected string is shifted by one. An empty option means the whole document is printed.
 */
#include "lib/print_pages.h"

#include <gtest/gtest.h>

#include "lib/error_texts.h"

namespace driftleaf {
namespace {

TEST(PrintPages, PageRangesOptionForCups) {
  struct Case {
    const char* name;
    PrintChoice choice;
    std::optional<std::string> option;
  };
  // Spans are sorted and merged before numbering: 4-7, 0-4 and 8-8 touch or overlap, so they
  // become 0-8, written "1-9", while 11-12 stays apart as "12-13". A negative end after a valid
  // start means up to the last page.
  const Case cases[] = {
      {"all pages", {PrintPages::kAll, {{2, 4}}, 3, true}, std::nullopt},
      {"current page", {PrintPages::kCurrent, {}, 6, true}, "7"},
      {"current page unknown", {PrintPages::kCurrent, {}, -1, true}, std::nullopt},
      {"no ranges", {PrintPages::kRanges, {}, 0, true}, std::nullopt},
      {"one page and a span", {PrintPages::kRanges, {{0, 0}, {2, 4}}, 0, true}, "1,3-5"},
      {"out of order", {PrintPages::kRanges, {{9, 9}, {0, 1}}, 0, true}, "1-2,10"},
      {"overlaps and neighbours joined", {PrintPages::kRanges, {{4, 7}, {0, 4}, {8, 8}, {11, 12}}, 0, true}, "1-9,12-13"},
      {"open end", {PrintPages::kRanges, {{4, -2}}, 0, true}, "5-"},
      {"open end swallows later spans", {PrintPages::kRanges, {{7, 9}, {4, -1}, {1, 1}}, 0, true}, "2,5-"},
      {"from the first page to the end is every page", {PrintPages::kRanges, {{0, -1}, {3, 4}}, 0, true}, std::nullopt},
      {"negative pages clamp to the first", {PrintPages::kRanges, {{-3, -2}}, 0, true}, "1"},
  };
  for (const auto& c : cases) {
    const auto got = page_ranges_option(c.choice);
    ASSERT_FALSE(failure_of(got)) << c.name;
    EXPECT_EQ(std::get<0>(got), c.option) << c.name;
  }
}

// A printer that takes the file as it is prints every page: choosing some
// is refused rather than printing more than was asked for.
TEST(PrintPages, PrinterThatCannotPickPagesTakesOnlyTheWholeDocument) {
  EXPECT_EQ(std::get<0>(page_ranges_option({PrintPages::kAll, {}, 2, false})), std::nullopt);
  // A range from page 0 with an open end is accepted because it leaves nothing out.
  EXPECT_EQ(std::get<0>(page_ranges_option({PrintPages::kRanges, {{0, -1}}, 2, false})), std::nullopt);
  for (const PrintChoice& choice : {PrintChoice{PrintPages::kCurrent, {}, 2, false},
                                    PrintChoice{PrintPages::kRanges, {{1, 2}}, 0, false}}) {
    const auto got = page_ranges_option(choice);
    // Must stop here on success, since the next line dereferences the failure.
    ASSERT_TRUE(failure_of(got));
    EXPECT_EQ(failure_of(got)->text, kPrintsWholeDocuments);
  }
}

}  // namespace
}  // namespace driftleaf
