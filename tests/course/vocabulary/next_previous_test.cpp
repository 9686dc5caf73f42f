// The Next and Previous buttons: their timelines from every item mode, the wrap-around at both ends of each
// category, and a walk through a whole category.
#include <gtest/gtest.h>

#include <ostream>

#include "course/vocabulary/vocabulary_scenario.h"

namespace talvore::testing::vocabulary {
namespace {

enum class Mode { Illustration, Tutor, More };
const char* modeName(Mode m) { return m == Mode::Illustration ? "Illustration" : m == Mode::Tutor ? "Tutor" : "More"; }
const char* modeButton(Mode m) {
  return m == Mode::Illustration ? "btnIllustration" : m == Mode::Tutor ? "btnTutor" : "btnmore";
}

struct StepCase {
  const char* button;
  Mode before;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.button << " from " << modeName(c.before); }

class StepTimelineTest : public VocabularyTest, public ::testing::WithParamInterface<StepCase> {};

// From item 2 (which has a second recording) one step on or back, after the page was put in a mode: the button
// lights, the item is cleared piece by piece, and at 2.4 s the next item shows in Illustration mode.
TEST_P(StepTimelineTest, ClearsTheItemStepByStepThenShowsTheNextOne) {
  const StepCase& c = GetParam();
  const bool next = std::string(c.button) == "btnHolNext";
  ASSERT_TRUE(openPage(1));
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  ASSERT_TRUE(clickAndFinish(modeButton(c.before)));
  tl().runFor(500);
  const int k = next ? 3 : 1;
  const int64_t t0 = h().now();
  clickOn(c.button);
  ASSERT_TRUE(tl().runUntil([this] { return pageIdle(); }));

  const pf::PicturePtr lit = next ? media::btnnext() : media::btnprev();
  EXPECT_EQ(tl().firstPic(c.button, lit, t0), t0);
  EXPECT_EQ(tl().firstPic(c.button, nullptr, t0), t0 + 1000);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  EXPECT_EQ(tl().first("LabEng", "", t0), t0 + 1400);
  EXPECT_EQ(tl().first("LabMorvane", "", t0), t0 + 1400);
  // Tutor mode took the picture away already.
  EXPECT_EQ(tl().first("cnvHolImg", "nil", t0),
            c.before == Mode::Tutor ? std::optional<int64_t>() : std::optional<int64_t>(t0 + 1800));
  switch (c.before) {
    case Mode::Illustration:
      EXPECT_EQ(tl().firstPic("btnIllustration", nullptr, t0), t0 + 1400);
      break;
    case Mode::Tutor:
      EXPECT_EQ(tl().firstPic("btnTutor", nullptr, t0), t0 + 1400);
      EXPECT_EQ(tl().first("MoviePlayer2.visible", "0", t0), t0 + 1400);
      break;
    case Mode::More:
      EXPECT_EQ(tl().firstPic("btnmore", nullptr, t0), t0 + 1400);
      break;
  }
  EXPECT_EQ(tl().firstPic("btnIllustration", media::illustration(), t0), t0 + kStepItemMs);
  EXPECT_EQ(tl().first("i", std::to_string(12 * k), t0), t0 + kStepItemMs);
  EXPECT_EQ(tl().first("LabEng", DiscBuilder::english(1, k), t0), t0 + kStepItemMs);
  expectSounds(tl(), t0,
               {{"CHIRP.WAV", 0, 50},
                {"RECONMOD.wav", 2200, 50},
                {DiscBuilder::itemFiles(1, k).recording.c_str(), kStepRecordingMs, 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 3u);
  EXPECT_EQ(tl().first("pointer", "shown", t0), seenEndedAt(t0 + kStepRecordingMs, DiscBuilder::kDefaultRecordingMs));
  // The category's name stays; the item shows in Illustration mode.
  EXPECT_TRUE(tl().of("LabCat", t0).empty());
  expectItemShown(1, k);
  EXPECT_EQ(w().cnv("btnTutor").Backdrop(), nullptr);
  EXPECT_FALSE(w().player("MoviePlayer2").Visible());
}

INSTANTIATE_TEST_SUITE_P(FromEveryMode, StepTimelineTest,
                         ::testing::Values(StepCase{"btnHolNext", Mode::Illustration},
                                           StepCase{"btnHolNext", Mode::Tutor}, StepCase{"btnHolNext", Mode::More},
                                           StepCase{"btnHolPrev", Mode::Illustration},
                                           StepCase{"btnHolPrev", Mode::Tutor}, StepCase{"btnHolPrev", Mode::More}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           return std::string(info.param.button) + "From" + modeName(info.param.before);
                         });

// A More button covered for an item without a second recording keeps its cover through the clearing steps; the
// next item with one clears it and enables the button again.
TEST_F(VocabularyTest, TheMoreCoverComesAndGoesWithTheItem) {
  ASSERT_TRUE(openPage(1));
  int64_t t0 = h().now();
  ASSERT_TRUE(clickAndFinish("btnHolNext"));  // item 1: none
  EXPECT_EQ(tl().firstPic("btnmore", media::cover(), t0), t0 + kStepItemMs);
  EXPECT_EQ(tl().first("btnmore.enabled", "0", t0), t0 + kStepItemMs);
  t0 = h().now();
  ASSERT_TRUE(clickAndFinish("btnHolNext"));  // item 2: one
  EXPECT_EQ(tl().of("btnmore", t0).size(), 1u);
  EXPECT_EQ(tl().firstPic("btnmore", nullptr, t0), t0 + kStepItemMs);
  EXPECT_EQ(tl().first("btnmore.enabled", "1", t0), t0 + kStepItemMs);
  expectItemShown(1, 2);
}

struct WrapCase {
  int cat;
  int from;  // item number, from 0
  int to;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << "category " << c.cat << " item " << c.from << " to " << c.to; }

class WrapTest : public VocabularyTest, public ::testing::WithParamInterface<WrapCase> {};

// The step at each end of a category; the page is put on the item by setting the position it reads.
TEST_P(WrapTest, Next) {
  const WrapCase& c = GetParam();
  ASSERT_TRUE(openPage(c.cat));
  w().i = 12 * c.from;
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  expectItemShown(c.cat, c.to);
}

INSTANTIATE_TEST_SUITE_P(AtTheEnds, WrapTest,
                         ::testing::Values(WrapCase{1, 10, 11}, WrapCase{1, 11, 0}, WrapCase{2, 11, 0},
                                           WrapCase{3, 9, 10}, WrapCase{3, 10, 0}, WrapCase{4, 10, 0},
                                           WrapCase{5, 8, 9}, WrapCase{5, 9, 0}, WrapCase{6, 13, 14},
                                           WrapCase{6, 14, 0}, WrapCase{7, 13, 0}, WrapCase{8, 11, 12},
                                           WrapCase{8, 12, 0}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                           return "Category" + std::to_string(info.param.cat) + "From" +
                                  std::to_string(info.param.from);
                         });

class PrevWrapTest : public WrapTest {};

TEST_P(PrevWrapTest, Previous) {
  const WrapCase& c = GetParam();
  ASSERT_TRUE(openPage(c.cat));
  w().i = 12 * c.from;
  ASSERT_TRUE(clickAndFinish("btnHolPrev"));
  expectItemShown(c.cat, c.to);
}

INSTANTIATE_TEST_SUITE_P(AtTheEnds, PrevWrapTest,
                         ::testing::Values(WrapCase{1, 0, 11}, WrapCase{1, 1, 0}, WrapCase{1, 11, 10},
                                           WrapCase{2, 0, 11}, WrapCase{3, 0, 10}, WrapCase{4, 0, 10},
                                           WrapCase{5, 0, 9}, WrapCase{6, 0, 14}, WrapCase{7, 0, 13},
                                           WrapCase{8, 0, 12}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                           return "Category" + std::to_string(info.param.cat) + "From" +
                                  std::to_string(info.param.from);
                         });

// Commands (ten items) all the way round with Next, then back round with Previous: every item shows once in each
// direction and the page ends where it began.
TEST_F(VocabularyTest, AWholeCategoryRoundInBothDirections) {
  ASSERT_TRUE(openPage(5));
  for (int k = 1; k <= 10; ++k) {
    ASSERT_TRUE(clickAndFinish("btnHolNext"));
    expectItemShown(5, k % 10);
  }
  for (int k = 9; k >= 0; --k) {
    ASSERT_TRUE(clickAndFinish("btnHolPrev"));
    expectItemShown(5, k);
  }
  EXPECT_EQ(w().lab("LabCat").Text(), "Commands");
}

}  // namespace
}  // namespace talvore::testing::vocabulary
