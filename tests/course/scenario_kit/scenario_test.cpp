// The scenario fixture's moves on the kit's own disc: the menu, a category's vocabulary page showing the disc's
// first item, a thread put aside, and a timeline that follows only what it was told to.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "support/scenario.h"

namespace talvore::testing {
namespace {

class ScenarioKitTest : public ScenarioTest {
 protected:
  void watch(Timeline& tl) override {
    tl.watchText("LabEng");
    tl.watchBackdrop("cnvHolImg");
    tl.watchThread("ThrHolNext");
    tl.watchSounds({"CHIRP.WAV"});
  }
};

TEST_F(ScenarioKitTest, ChooseCategoryReachesTheVocabularyPageOnTheDiscsFirstItem) {
  disc().setLine(6, 3, "Bread");
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  ASSERT_TRUE(chooseCategory(6));
  EXPECT_EQ(w().cat, 6);
  EXPECT_EQ(w().PagePanel1().Value(), 3);
  EXPECT_EQ(w().lab("LabEng").Text(), "Bread");
  EXPECT_TRUE(tl().first("LabEng", "Bread").has_value());
  ASSERT_FALSE(tl().of("cnvHolImg").empty());
  EXPECT_EQ(tl().of("cnvHolImg").back().text, "picture");
  const int64_t t0 = h().now();
  clickOn("btnHolNext");
  ASSERT_TRUE(runUntilIdle("ThrHolNext"));
  EXPECT_EQ(tl().first("ThrHolNext", "running", t0), t0);
  EXPECT_TRUE(tl().first("LabEng", DiscBuilder::english(6, 1), t0).has_value());
  // Only the sounds asked for: the Next button's cue, and not the menu's or the item's.
  EXPECT_EQ(tl().first("sound CHIRP.WAV", "50", t0), t0);
  for (const Change& s : tl().sounds()) EXPECT_EQ(s.key, "sound CHIRP.WAV");
}

TEST_F(ScenarioKitTest, RecordStartsPutsAThreadAside) {
  ASSERT_TRUE(startOn(Content::NoDisc));
  ASSERT_TRUE(runToMenu());
  recordStarts("ThrHol1");
  const int64_t t0 = h().now();
  clickOn("btnPhrases", 0);
  ASSERT_TRUE(runUntilIdle("ThrMain2", 5000));
  EXPECT_EQ(starts("ThrHol1"), std::vector<int64_t>{t0 + 1800});
  EXPECT_THROW(clickOn("btnNoSuchThing"), std::logic_error);
}

// A question about what the timeline does not follow (a control not named, a sound left out) would find nothing
// whatever the course did; it fails instead of passing.
TEST_F(ScenarioKitTest, AQuestionAboutWhatIsNotWatchedFails) {
  ASSERT_TRUE(startOn(Content::NoDisc));
  ASSERT_TRUE(runToMenu());
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    EXPECT_FALSE(tl().first("LabMorvane", "").has_value());
    EXPECT_TRUE(tl().of("sound COMP1.WAV").empty());
    EXPECT_FALSE(tl().firstPic("cnvHol", nullptr).has_value());
    EXPECT_FALSE(tl().at("cnvHolImg.visible", h().now()).has_value());
  }
  ASSERT_EQ(failures.size(), 4);
  for (int k = 0; k < failures.size(); ++k) {
    EXPECT_NE(std::string(failures.GetTestPartResult(k).message()).find("does not watch"), std::string::npos);
  }
  // What it follows answers without a failure.
  EXPECT_TRUE(tl().first("page", "1").has_value());
  EXPECT_EQ(tl().of("sound CHIRP.WAV").size(), tl().sounds().size());
}

}  // namespace
}  // namespace talvore::testing
