// One whole drill on the demo content, by the real road: the vocabulary page's drill tab, eleven questions of all
// three kinds answered on their cards, the wipe, the score page, and back to the main menu.
//
// With TALVORE_DOCS_DIR set it also writes the README's screenshots there: a drill 1 question, a drill 2
// question, the wipe half-way and the score page.
#include <cstdlib>
#include <filesystem>

#include "drill_scenario.h"
#include "platform/core/strings.h"

namespace talvore::testing::drilltests {
namespace {

class DemoDrillTest : public DrillTest {
 protected:
  void shoot(const char* name) {
    const char* dir = std::getenv("TALVORE_DOCS_DIR");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h().screenshot((std::filesystem::path(dir) / name).string())) << name;
  }

  // Answers the question on show: on the card that holds the answer, or on the card after it when `wrong`.
  void answer(bool wrong) {
    const int shift = wrong ? 1 : 0;
    if (w().PagePanel1().Value() == 7) {
      const std::string recordings[4] = {w().varQ1, w().varQ2, w().varQ3, w().varQ4};
      const char* cards[4] = {"TxtQ6", "TxtQ7", "TxtQ8", "TxtQ9"};
      for (int n = 0; n < 4; ++n) {
        if (recordings[n] == w().answer) return clickOn(cards[(n + shift) % 4]);
      }
    } else if (pf::InStr(w().varQ1, ".WAV") > 0) {
      const std::string texts[4] = {w().rsq1, w().rsq2, w().rsq3, w().rsq4};
      const char* cards[4] = {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4"};
      for (int n = 0; n < 4; ++n) {
        if (texts[n] == w().lab("TxtQ5").Text()) {
          clickOn(cards[(n + shift) % 4]);
          ASSERT_TRUE(runUntilIdle("ThrSplay"));
          return clickOn("cnvDrill1Choose");
        }
      }
    } else {
      const char* cards[4] = {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4"};
      for (int n = 0; n < 4; ++n) {
        if (labelNamed(w(), cards[n]).Text() == w().answer) return clickOn(cards[(n + shift) % 4]);
      }
    }
    ADD_FAILURE() << "no card holds the answer";
  }
};

TEST_F(DemoDrillTest, AWholeDrillOfElevenQuestionsOnTheDemoContent) {
  if (!startOn(Content::Demo)) GTEST_SKIP() << "demo content not built";
  ASSERT_TRUE(runToMenu());
  ASSERT_TRUE(chooseCategory(1));
  // Every kind comes up; the cards are shuffled by the seeded source.
  const int kinds[11] = {1, 3, 2, 1, 3, 2, 2, 1, 3, 1, 2};
  pf::Random::get().script({kinds[0], 2});
  clickOn("btnHolDrill");
  ASSERT_TRUE(runUntilIdle("ThrHolOut"));
  for (int q = 0; q < 11; ++q) {
    SCOPED_TRACE("question " + std::to_string(q + 1));
    ASSERT_TRUE(runUntilDrillIdle());
    ASSERT_EQ(w().PagePanel1().Value(), kinds[q] == 3 ? 7 : 5);
    EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
    if (q == 0) shoot("drill-1.png");
    if (q == 1) shoot("drill-2.png");
    const bool wrong = q == 3 || q == 8;
    answer(wrong);
    if (q < 10) pf::Random::get().script({kinds[q + 1], (q * 3) % 4});
    if (q == 10) {
      // The wipe: once its first frame is drawn, half of it later.
      const uint32_t middle = screen(320, 200);
      ASSERT_TRUE(tl().runUntil([&] { return screen(320, 200) != middle && !isIdle(w(), "ThrDrill1Reload"); }));
      tl().runFor(23 * 50);
      shoot("drill-wipe.png");
    }
  }
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(w().PagePanel1().Value(), 6);
  EXPECT_EQ(w().RightScore, 9);
  EXPECT_EQ(w().WrongScore, 2);
  EXPECT_EQ(w().lab("TxtRightScore1").Text(), "9");
  EXPECT_EQ(w().lab("TxtWrongScore1").Text(), "2");
  EXPECT_EQ(w().lab("LabScore").Text(), "CATEGORY: Phrases\rFINAL SCORE: 82%");
  EXPECT_EQ(std::filesystem::path(w().player("MoviePlayer4").Movie()->path()).filename(), "CU011.AVI");
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  shoot("score-page.png");

  // Back to the main menu; the drill is set back for the next one.
  clickOn("btnScoreCat");
  ASSERT_TRUE(runUntilIdle("ThrScoreOut2"));
  ASSERT_TRUE(runUntilIdle("ThrMain1"));
  EXPECT_EQ(w().PagePanel1().Value(), 1);
  EXPECT_EQ(w().RightScore + w().WrongScore + w().ScoreWX + w().ScoreRX, 0);
  EXPECT_EQ(w().ScoreRO, 220);
}

}  // namespace
}  // namespace talvore::testing::drilltests
