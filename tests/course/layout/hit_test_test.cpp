// Where controls overlap, the one created later takes the click; these are the overlaps the pages rely on.
#include <gtest/gtest.h>

#include "support/course_fixture.h"

namespace talvore::testing {
namespace {

class HitTest : public CourseFixture {};

TEST_F(HitTest, OverlapsOfThePagesGoToTheControlCreatedLater) {
  start(std::nullopt, std::nullopt);
  struct Case {
    int page, x, y;
    const char* name;
    int32_t index;
  };
  const int32_t none = pf::kNoIndex;
  const Case cases[] = {
      // Sound buttons that share one pixel row: the later one takes it.
      {4, 150, 142, "btnP09", none},
      {4, 150, 143, "btnP10", none},
      {4, 120, 222, "btnP13", none},
      {4, 120, 223, "btnP14", none},
      {4, 100, 263, "btnP15", none},
      {4, 100, 264, "btnP16", none},
      // Click shields one pixel off their players cover the shield's own rectangle.
      {4, 300, 105, "CnvMoviePlayer3", none},
      {4, 300, 278, "CnvMoviePlayer3", none},
      {6, 201, 150, "CnvMoviePlayer4", none},
      {6, 435, 150, "CnvMoviePlayer4", none},
      {2, 160, 120, "cnvMoviePlayer1", none},
      {2, 479, 359, "cnvMoviePlayer1", none},
      {3, 202, 104, "cnvMoviePlayer2", none},
      // The food hot spot is four areas, made in the order 0, 1, 3, 2.
      {1, 470, 170, "btnFood", 0},
      {1, 495, 160, "btnFood", 1},
      {1, 520, 150, "btnFood", 2},
      {1, 545, 140, "btnFood", 3},
      // The category label lies over the category button's last row.
      {3, 100, 295, "btnCategory", none},
      {3, 100, 296, "LabCat", none},
      {3, 85, 296, "btnCategory", none},
      // The repeat button stands one row above its parent and still takes clicks there.
      {7, 300, 275, "btnRepeat", none},
  };
  for (const Case& c : cases) {
    w().PagePanel1().Value(c.page);
    pf::Control* hit = w().hitTest(c.x, c.y);
    ASSERT_NE(hit, nullptr) << c.name;
    EXPECT_EQ(hit->Name(), c.name) << "page " << c.page << " at " << c.x << "," << c.y;
    EXPECT_EQ(hit->Index(), c.index) << c.name;
  }
  // Just outside a shield the click reaches what lies beneath, never the hidden player.
  w().PagePanel1().Value(4);
  EXPECT_NE(w().hitTest(300, 104)->Name(), "CnvMoviePlayer3");
  w().PagePanel1().Value(6);
  EXPECT_NE(w().hitTest(436, 150)->Name(), "CnvMoviePlayer4");
}

TEST_F(HitTest, ControlsOfOtherPagesAndHiddenControlsTakeNoClicks) {
  start(std::nullopt, std::nullopt);
  w().PagePanel1().Value(1);
  // The menu overlays are hidden: the hot spots beneath them answer.
  EXPECT_EQ(w().hitTest(470, 170)->Name(), "btnFood");
  w().PagePanel1().Value(0);
  EXPECT_EQ(w().hitTest(470, 170)->Name(), "cnvStartsplash");
}

}  // namespace
}  // namespace talvore::testing
