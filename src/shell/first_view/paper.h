// The reader's papers, from the values shared with the page
// (data/reader-values.json): the stage is a radial gradient from a paper's
// `bg` (up to `stop` of the way out) to its `bg_deep`.
#pragma once

#include <string_view>

#include "lib/reader_values.h"

namespace driftleaf::shell {

using PaperRgb = values::Rgb;
using Paper = values::Paper;

// The paper called `name`; the default paper when none is.
constexpr const Paper& paper_named(std::string_view name) {
  for (const Paper& paper : values::kPapers) {
    if (paper.name == name) return paper;
  }
  for (const Paper& paper : values::kPapers) {
    if (paper.name == values::kDefaultPaper) return paper;
  }
  return values::kPapers[0];
}

constexpr const Paper& default_paper() { return paper_named(values::kDefaultPaper); }

}  // namespace driftleaf::shell
