// Which pages of a document a print job prints, as the print system is told.
// The host hands the PDF file itself to the print system and never reads it,
// so pages can only be chosen where the print system picks them from the
// file (CUPS, through its page-ranges option); a printer that takes the
// file as it is (GTK's print to file) prints every page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

enum class PrintPages { kAll, kCurrent, kRanges };

// Pages counted from 0, as GTK's print settings give them; an end before
// the start means "to the last page" (the dialog's "5-").
struct PageSpan {
  int start = 0;
  int end = 0;
};

struct PrintChoice {
  PrintPages pages = PrintPages::kAll;
  std::vector<PageSpan> ranges;  // for kRanges
  int current_page = -1;         // for kCurrent, from 0
  bool printer_picks_pages = false;  // the print system applies page-ranges
};

// CUPS's page-ranges value for the choice ("1-3,5,7-": from 1, ascending,
// overlaps and neighbours joined, as the scheduler requires), or nothing
// when every page prints. Fails with kPrintsWholeDocuments when pages were
// chosen for a printer that cannot pick them.
Outcome<std::optional<std::string>> page_ranges_option(const PrintChoice& choice);

}  // namespace driftleaf
