// The reader's papers as the host paints them before the page is up: the
// stage (a radial gradient from `stage`, up to `kPaperStop` of the way out,
// to `stage_deep`), the page under its content, the page's ink and the
// colour of its shadow. The page's own table (web/core/paper-colours.js)
// holds the same colours.
#pragma once

#include <string>

#include "lib/first_view_plan.h"

namespace driftleaf::shell {

struct PaperRgb {
  double r, g, b;
};

struct PaperColours {
  PaperRgb stage, stage_deep, page, ink, shadow;
};

constexpr PaperRgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

inline constexpr PaperColours kDayPaper{rgb8(0xf4, 0xec, 0xd8), rgb8(0xea, 0xdf, 0xc4), rgb8(0xff, 0xff, 0xff),
                                        rgb8(0x00, 0x00, 0x00), rgb8(90, 70, 40)};
inline constexpr PaperColours kSepiaPaper{rgb8(0xea, 0xdc, 0xbd), rgb8(0xdc, 0xca, 0xa2), rgb8(0xf6, 0xea, 0xd0),
                                          rgb8(0x43, 0x34, 0x1f), rgb8(95, 65, 30)};
inline constexpr PaperColours kNightPaper{rgb8(0x22, 0x21, 0x1f), rgb8(0x17, 0x16, 0x15), rgb8(0x2b, 0x29, 0x26),
                                          rgb8(0xd8, 0xd0, 0xbf), rgb8(0, 0, 0)};
inline constexpr double kPaperStop = 0.55;

constexpr const PaperColours& paper_colours(Paper paper) {
  return paper == Paper::kNight ? kNightPaper : paper == Paper::kSepia ? kSepiaPaper : kDayPaper;
}

// The data file's text, or "" when there is none or it cannot be read.
std::string read_data_text();

}  // namespace driftleaf::shell
