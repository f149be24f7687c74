// The reader's papers, from the values shared with the page
// (data/reader-values.json): the stage is a radial gradient from a paper's
// `bg` (up to `stop` of the way out) to its `bg_deep`; the page is put into
// its `page` and `page_ink` by lightness, and its shadow has the paper's
// `shadow` colour.
#pragma once

#include <string>
#include <string_view>

#include "lib/first_view_plan.h"
#include "lib/reader_values.h"

namespace driftleaf::shell {

using PaperRgb = values::Rgb;
using PaperColours = values::Paper;

// The paper called `name`; the default paper when none is.
constexpr const PaperColours& paper_named(std::string_view name) {
  for (const PaperColours& paper : values::kPapers) {
    if (paper.name == name) return paper;
  }
  for (const PaperColours& paper : values::kPapers) {
    if (paper.name == values::kDefaultPaper) return paper;
  }
  return values::kPapers[0];
}

constexpr const PaperColours& default_paper() { return paper_named(values::kDefaultPaper); }

// The colours of the stored paper setting.
constexpr const PaperColours& paper_colours(Paper paper) {
  return paper_named(paper == Paper::kNight ? "night" : paper == Paper::kSepia ? "sepia" : "day");
}

// The data file's text, or "" when there is none or it cannot be read.
std::string read_data_text();

}  // namespace driftleaf::shell
