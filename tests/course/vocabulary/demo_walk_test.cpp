// One walk over the vocabulary page on the demo content: a category from the main menu, its first item, Next,
// and back to the main menu.
#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "shell/media.h"
#include "support/course_fixture.h"

namespace talvore::testing {
namespace {

class VocabularyDemoWalk : public CourseFixture {
 protected:
  bool menuWaits() {
    return w().PagePanel1().Value() == 1 && w().thr("ThrStart").State() == pf::Thread::kNotRunning &&
           w().thr("ThrMain1").State() == pf::Thread::kNotRunning;
  }
  void clickOn(pf::Control& c) { h().click(c.Left() + c.Width() / 2, c.Top() + c.Height() / 2); }
};

TEST_F(VocabularyDemoWalk, CategoryFirstItemNextAndBackToTheMenu) {
  startOnDemo();
  ASSERT_TRUE(h().runUntil([this] { return menuWaits(); }));
  clickOn(w().cnv("btnFood", 0));
  ASSERT_TRUE(h().runUntil([this] { return w().thr("ThrHol1").State() != pf::Thread::kNotRunning; }, 5000));
  ASSERT_TRUE(waitIdle("ThrHol1", 30000));
  EXPECT_EQ(w().PagePanel1().Value(), 3);
  EXPECT_EQ(w().lab("LabCat").Text(), "Food");
  EXPECT_FALSE(w().lab("LabEng").Text().empty());
  ASSERT_NE(w().cnv("cnvHolImg").Backdrop(), nullptr);
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop()->Width(), 236);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  const std::string first = w().lab("LabEng").Text();

  clickOn(w().cnv("btnHolNext"));
  ASSERT_TRUE(h().runUntil([this] { return w().thr("ThrHolNext").State() != pf::Thread::kNotRunning; }, 1000));
  ASSERT_TRUE(waitIdle("ThrHolNext", 30000));
  EXPECT_EQ(w().i, 12);
  EXPECT_NE(w().lab("LabEng").Text(), first);
  EXPECT_FALSE(w().lab("LabEng").Text().empty());

  clickOn(w().cnv("btnCategory"));
  ASSERT_TRUE(h().runUntil([this] { return w().thr("ThrHolOut").State() != pf::Thread::kNotRunning; }, 1000));
  ASSERT_TRUE(waitIdle("ThrHolOut", 5000));
  EXPECT_EQ(w().i, 0);
  ASSERT_TRUE(h().runUntil([this] { return menuWaits(); }, 5000));
}

}  // namespace
}  // namespace talvore::testing
