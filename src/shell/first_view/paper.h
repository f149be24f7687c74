// The reader's paper, as its style sheet gives it: the stage is a radial
// gradient from `kPaper` (up to `kPaperStop` of the way out) to `kPaperDeep`.
#pragma once

namespace driftleaf::shell {

struct PaperRgb {
  double r, g, b;
};

inline constexpr PaperRgb kPaper{0xf4 / 255.0, 0xec / 255.0, 0xd8 / 255.0};
inline constexpr PaperRgb kPaperDeep{0xea / 255.0, 0xdf / 255.0, 0xc4 / 255.0};
inline constexpr double kPaperStop = 0.55;

}  // namespace driftleaf::shell
