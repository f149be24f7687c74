/*
 * Checks the values exchanged with the helper that draws the first view, and the keys that turn
 * its pages. A request must lie within the limits and the document; from it and the page's size
 * follows the one picture size that is accepted, and an answer's header is held against that. A
 * refusal that carries no pixels is a proper answer, while a header that contradicts itself or the
 * request is broken.
 */
#include "lib/first_view_wire.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lib/first_view_keys.h"

namespace driftleaf {
namespace {

// Page 2 fitted on an 800 x 600 stage at device scale 2.
constexpr PictureRequest kAsked{2, 800, 600, 2, 1};
// Letter paper in points; swapped, the two give the landscape page.
constexpr double kLetterW = 612, kLetterH = 792;

TEST(FirstViewWire, TrustsOnlyTheAnswerToWhatWasAsked) {
  const auto letter = picture_for(kLetterW, kLetterH, kAsked);
  const auto landscape = picture_for(kLetterH, kLetterW, kAsked);
  ASSERT_TRUE(letter && landscape);
  // The margins take 48 of the 600, and scale 2 makes 552 into 1104. The landscape page is held by
  // its height as well: 552 * 792 / 612 is about 714 wide, less than the 752 there is. The
  // tolerance of 2 leaves room for whole pixels.
  EXPECT_NEAR(letter->height, 2 * (600 - 48), 2);  // fitted by its height, as the reader fits it
  EXPECT_NEAR(landscape->width, 2 * 714, 2);
  const std::uint32_t w = letter->width, h = letter->height, lw = landscape->width, lh = landscape->height;
  using S = FirstViewStatus;
  using A = PictureAnswer;
  struct Case {
    PictureHeader header;
    A answer;
  };
  // Rows must be exactly 4 bytes a pixel, neither padded nor short. The page size in the header
  // must lead to the picture size in it: a letter picture with landscape sizes is broken, and so
  // is a page 10 points taller, which would have been fitted narrower.
  const Case cases[] = {
      {{S::kDrawable, w, h, w * 4, kLetterW, kLetterH}, A::kPicture},
      // Each page has its own size: a landscape page's own picture is trusted.
      {{S::kDrawable, lw, lh, lw * 4, kLetterH, kLetterW}, A::kPicture},
      {{S::kDrawable, w, h, w * 4, kLetterH, kLetterW}, A::kBroken},
      {{S::kDrawable, w + 1, h, (w + 1) * 4, kLetterW, kLetterH}, A::kBroken},  // not the page's fitted size
      {{S::kDrawable, w, h, w * 4, kLetterW, kLetterH + 10}, A::kBroken},
      {{S::kDrawable, w, h, w * 4 + 4, kLetterW, kLetterH}, A::kBroken},        // padded rows
      {{S::kDrawable, w, h, w, kLetterW, kLetterH}, A::kBroken},                // rows too short
      {{S::kDrawable, w, h, w * 4, NAN, kLetterH}, A::kBroken},
      {{S::kDrawable, 0, 0, 0, kLetterW, kLetterH}, A::kBroken},
      // A page that may look otherwise: nothing follows, the helper goes on.
      {{S::kFontsDiffer, 0, 0, 0, kLetterW, kLetterH}, A::kNotDrawable},
      {{S::kImagesDiffer, 0, 0, 0, 0, 0}, A::kNotDrawable},
      {{S::kUnreadable, 0, 0, 0, 0, 0}, A::kNotDrawable},
      {{S::kFontsDiffer, w, h, w * 4, kLetterW, kLetterH}, A::kBroken},  // a refusal with pixels
      {{static_cast<S>(9), 0, 0, 0, kLetterW, kLetterH}, A::kBroken},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_answers(c.header, kAsked), c.answer)
        << static_cast<int>(c.header.status) << " " << c.header.width << "x" << c.header.height << " / "
        << c.header.stride << " of " << c.header.page_width << "x" << c.header.page_height;
  }
  // A page so long and thin its picture would pass the limits is not drawn.
  EXPECT_FALSE(picture_for(1, 1e6, PictureRequest{1, 16000, 16000, 8, 1}));
}

TEST(FirstViewWire, AsksOnlyForAPageOfTheDocumentWithinTheLimits) {
  struct Case {
    PictureRequest request;
    bool sound;
  };
  // The limits are tried on both sides, with a document of 5 pages. NAN needs care in the check:
  // each comparison such as zoom > 1 is false for it, so a test for bad values alone would let it
  // through.
  const Case cases[] = {
      {kAsked, true},
      {{1, 800, 600, 1, 0.5}, true},
      {{5, 800, 600, 1, 1}, true},
      {{0, 800, 600, 1, 1}, false},  // pages count from 1
      {{6, 800, 600, 1, 1}, false},  // past the document
      {{1, 0, 600, 1, 1}, false},
      {{1, kMaxPictureSide + 1, 600, 1, 1}, false},
      {{1, 800, 600, 0, 1}, false},
      {{1, 800, 600, 9, 1}, false},
      {{1, 800, 600, 1, 0}, false},
      {{1, 800, 600, 1, 1.5}, false},  // zoomed in: never drawn natively
      {{1, 800, 600, 1, NAN}, false},
  };
  for (const auto& c : cases) {
    // The page count is passed beside the request, which does not carry it.
    EXPECT_EQ(request_is_sound(c.request, 5), c.sound)
        << "page " << c.request.page << " " << c.request.stage_width << "x" << c.request.stage_height << " x"
        << c.request.device_scale << " at " << c.request.zoom;
  }
}

TEST(FirstViewWire, DrawsOnlyAPageThatMakesSense) {
  struct Case {
    FirstViewHello hello;
    bool drawn;
  };
  // The first two are sound, the second on the last page. Each later case changes one field of the
  // first, so a wrong result points to the one check that failed.
  const Case cases[] = {
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792, 1, 3}, true},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792, 3, 3}, true},
      {{kFirstViewMagic + 1, FirstViewStatus::kDrawable, 612, 792, 1, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kFontsDiffer, 612, 792, 1, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kImagesDiffer, 612, 792, 1, 3}, false},
      {{kFirstViewMagic, static_cast<FirstViewStatus>(9), 612, 792, 1, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 0, 792, 1, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, INFINITY, 1, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, NAN, 792, 1, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792, 0, 3}, false},  // no such page
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792, 4, 3}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792, 1, 0}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792, 1, kMaxPages + 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hello_is_sound(c.hello), c.drawn)
        << static_cast<int>(c.hello.status) << " " << c.hello.page_width << " page " << c.hello.page << " of "
        << c.hello.page_count;
  }
  EXPECT_EQ(page_in_document(3, 5), 3);
  // A page past the end goes back to 1, not to the last page, as a saved place that does not fit
  // the document does.
  EXPECT_EQ(page_in_document(6, 5), 1);
  EXPECT_EQ(page_in_document(0, 5), 1);
}

TEST(FirstViewKeys, AnswersOnlyTheReadersPageKeys) {
  // The fields are set by position: ctrl, alt, shift, meta.
  const KeyModifiers none{}, shift{false, false, true, false};
  const KeyModifiers ctrl{true, false, false, false}, alt{false, true, false, false}, meta{false, false, false, true};
  struct Case {
    const char* key;
    KeyModifiers mods;
    int page;
    std::optional<int> after;
  };
  // Staying on the page and having no answer differ: ArrowRight on page 10 of 10 gives 10, since
  // the key is a page turn with nowhere to go, while nullopt says the key is no page turn. Shift
  // leaves PageDown a page turn; alt, ctrl and meta make their keys something else.
  const Case cases[] = {
      {"ArrowRight", none, 3, 4}, {"ArrowDown", none, 3, 4}, {"PageDown", none, 3, 4}, {"PageDown", shift, 3, 4},
      {"ArrowLeft", none, 3, 2},  {"ArrowUp", none, 3, 2},   {"PageUp", none, 3, 2},
      {"Home", none, 3, 1},       {"End", none, 3, 10},
      {"ArrowRight", none, 10, 10},  // past the end: the page stays, as the reader's does
      {"PageUp", none, 1, 1},
      // Not the reader's turns: history, zoom, hints, panels, overview, other keys.
      {"ArrowRight", alt, 3, std::nullopt}, {"ArrowLeft", alt, 3, std::nullopt},
      {"ArrowRight", ctrl, 3, std::nullopt}, {"PageDown", meta, 3, std::nullopt},
      {" ", none, 3, std::nullopt},          {"Backspace", none, 3, std::nullopt},
      {"Enter", none, 3, std::nullopt},      {"o", none, 3, std::nullopt},
      {"d", none, 3, std::nullopt},          {"Escape", none, 3, std::nullopt},
      {"", none, 3, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_after_key(c.key, c.mods, c.page, 10), c.after) << "'" << c.key << "' on page " << c.page;
  }
}

}  // namespace
}  // namespace driftleaf
