/*
 * Checks what is settled before the first page is drawn: the page and zoom to resume at, the key a
 * document is saved under, the paper, and the place on the stage. Saved data that is damaged or of
 * the wrong type is no error: it falls back to page 1, zoom 1 and day paper. A view that is zoomed
 * in or shows a spread gives no value, and then no first view is drawn.
 */
#include "lib/first_view_plan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace driftleaf {
namespace {

TEST(FirstViewPlan, ResumesAsTheReaderDoes) {
  struct Case {
    const char* data;
    int page;       // 0: no view drawn
    double zoom;
  };
  // Each case opens the document "a.pdf|10" with 20 pages. Numbers given as strings count, as they
  // would in JavaScript, and so does its idea of true: "yes" turns the spread on, 0 and "" do not.
  // A zoom of 0.1 is raised to 0.5, but 0 is taken as no zoom at all and gives 1.
  const Case cases[] = {
      {"", 1, 1},
      {"not json {", 1, 1},
      {"[1,2]", 1, 1},
      {R"({"progress":{"a.pdf|10":{"page":7,"zoom":0.8}}})", 7, 0.8},
      {R"({"progress":{"a.pdf|10":{"page":"7","zoom":"0.8"}}})", 7, 0.8},
      {R"({"progress":{"a.pdf|11":{"page":7}}})", 1, 1},           // another file of that name
      {R"({"progress":{"a.pdf|10":{"page":21}}})", 1, 1},          // past the end
      {R"({"progress":{"a.pdf|10":{"page":2.5}}})", 1, 1},
      {R"({"progress":{"a.pdf|10":{"page":20,"zoom":0.1}}})", 20, 0.5},
      {R"({"progress":{"a.pdf|10":{"zoom":0}}})", 1, 1},
      {R"({"progress":{"a.pdf|10":{"zoom":null}}})", 1, 1},
      {R"({"progress":{"a.pdf|10":{"zoom":"x"}}})", 1, 1},
      {R"({"progress":{"a.pdf|10":7}})", 1, 1},
      {R"({"progress":{"a.pdf|10":{"page":3,"zoom":1.5}}})", 0, 0},  // zoomed in
      {R"({"settings":{"spread":true}})", 0, 0},
      {R"({"settings":{"spread":"yes"}})", 0, 0},
      {R"({"settings":{"spread":0},"progress":{"a.pdf|10":{"page":2}}})", 2, 1},
      {R"({"settings":{"spread":""}})", 1, 1},
  };
  for (const auto& c : cases) {
    const auto view = first_view_for(c.data, "a.pdf|10", 20);
    if (c.page == 0) {
      EXPECT_FALSE(view.has_value()) << c.data;
      continue;
    }
    // Stops here on an empty view, since the lines below read through it.
    ASSERT_TRUE(view.has_value()) << c.data;
    EXPECT_EQ(view->page, c.page) << c.data;
    EXPECT_DOUBLE_EQ(view->zoom, c.zoom) << c.data;
  }
}

// The page keys documents by the same rule; its tests read the same table.
TEST(FirstViewPlan, KeysDocumentsAsThePageDoes) {
  std::ifstream in(DRIFTLEAF_TEST_SUPPORT_DIR "/document-keys.json");
  ASSERT_TRUE(in) << "document-keys.json";
  const auto cases = nlohmann::json::parse(in);
  // An empty table would pass the loop without checking a thing.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const auto path = c.at("path").get<std::string>();
    EXPECT_EQ(document_key(path, c.at("size").get<unsigned long long>()), c.at("key").get<std::string>()) << path;
  }
}

TEST(FirstViewPlan, ReadsThePaperAsTheReaderDoes) {
  // Names must match exactly, so "Night" is day, as is a settings value that is not an object.
  const std::pair<const char*, Paper> cases[] = {
      {"", Paper::kDay},
      {"not json {", Paper::kDay},
      {R"({"settings":{"paper":"night"}})", Paper::kNight},
      {R"({"settings":{"paper":"sepia"}})", Paper::kSepia},
      {R"({"settings":{"paper":"day"}})", Paper::kDay},
      {R"({"settings":{"paper":"Night"}})", Paper::kDay},
      {R"({"settings":{"paper":2}})", Paper::kDay},
      {R"({"settings":"night"})", Paper::kDay},
  };
  for (const auto& [data, paper] : cases) EXPECT_EQ(paper_from(data), paper) << data;
}

TEST(FirstViewPlan, FitsThePageInsideTheMarginAndCentresIt) {
  struct Case {
    double pw, ph;
    int sw, sh;
    double zoom;
    StageRect want;
  };
  // The margin is 24 on each side, so 1048 x 848 leaves 1000 x 800. A page of 800 x 600 grows by
  // the smaller of 1000/800 and 800/600, 1.25, to 1000 x 750, and its top is (848 - 750) / 2 = 49.
  // Zoom shrinks the fitted size, and the page is centred again. With no room left, a side is
  // still 1 pixel, at (20 - 1) / 2 = 9.5.
  const Case cases[] = {
      {600, 800, 1048, 848, 1, {224, 24, 600, 800}},       // tall page: the height fits
      {800, 600, 1048, 848, 1, {24, 49, 1000, 750}},       // wide page: the width fits
      {600, 800, 1048, 848, 0.5, {374, 224, 300, 400}},
      {612, 792, 1100, 800, 1, {259.5, 24, 581, 752}},     // 581.09 cut to whole pixels
      {612, 792, 20, 20, 1, {9.5, 9.5, 1, 1}},             // a stage smaller than its margin
  };
  for (const auto& c : cases) {
    const auto r = first_view_rect(c.pw, c.ph, c.sw, c.sh, c.zoom);
    EXPECT_DOUBLE_EQ(r.x, c.want.x) << c.pw << "x" << c.ph << " on " << c.sw << "x" << c.sh;
    EXPECT_DOUBLE_EQ(r.y, c.want.y) << c.pw << "x" << c.ph << " on " << c.sw << "x" << c.sh;
    EXPECT_DOUBLE_EQ(r.width, c.want.width) << c.pw << "x" << c.ph << " on " << c.sw << "x" << c.sh;
    EXPECT_DOUBLE_EQ(r.height, c.want.height) << c.pw << "x" << c.ph << " on " << c.sw << "x" << c.sh;
  }
}

}  // namespace
}  // namespace driftleaf
