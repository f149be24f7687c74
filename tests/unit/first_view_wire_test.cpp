#include "lib/first_view_wire.h"

#include <gtest/gtest.h>

#include <cmath>

namespace driftleaf {
namespace {

TEST(FirstViewWire, TrustsOnlyThePictureThatWasAskedFor) {
  const PictureRequest asked{600, 800, 1.25};
  struct Case {
    PictureHeader header;
    bool trusted;
  };
  const Case cases[] = {
      {{600, 800, 2400, 0}, true},
      {{601, 800, 2404, 0}, false},    // another size than asked
      {{600, 799, 2400, 0}, false},
      {{600, 800, 2404, 0}, false},    // padded rows
      {{600, 800, 600, 0}, false},     // rows too short for the pixels
      {{0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_answers(c.header, asked), c.trusted) << c.header.width << "x" << c.header.height << " / " << c.header.stride;
  }
  // Requests past the limits are never sound, whatever comes back.
  for (const PictureRequest bad : {PictureRequest{0, 800, 1}, PictureRequest{kMaxPictureSide + 1, 10, 1},
                                   PictureRequest{9000, 9000, 1}, PictureRequest{600, 800, 0},
                                   PictureRequest{600, 800, NAN}}) {
    EXPECT_FALSE(request_is_sound(bad)) << bad.width << "x" << bad.height << " at " << bad.scale;
    EXPECT_FALSE(picture_answers({bad.width, bad.height, bad.width * 4, 0}, bad));
  }
}

TEST(FirstViewWire, DrawsOnlyAPageThatMakesSense) {
  struct Case {
    FirstViewHello hello;
    bool drawn;
  };
  const Case cases[] = {
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, 792}, true},
      {{kFirstViewMagic + 1, FirstViewStatus::kDrawable, 612, 792}, false},
      {{kFirstViewMagic, FirstViewStatus::kFontsDiffer, 612, 792}, false},
      {{kFirstViewMagic, FirstViewStatus::kImagesDiffer, 612, 792}, false},
      {{kFirstViewMagic, static_cast<FirstViewStatus>(9), 612, 792}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 0, 792}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, 612, INFINITY}, false},
      {{kFirstViewMagic, FirstViewStatus::kDrawable, NAN, 792}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hello_is_sound(c.hello), c.drawn) << static_cast<int>(c.hello.status) << " " << c.hello.page_width;
  }
  EXPECT_EQ(page_in_document(3, 5), 3);
  EXPECT_EQ(page_in_document(6, 5), 1);
  EXPECT_EQ(page_in_document(0, 5), 1);
}

}  // namespace
}  // namespace driftleaf
