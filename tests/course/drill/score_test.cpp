// The end of a drill and the score page: the eleventh answer, the leaving cue and the barn-door wipe, the counts,
// the score text and the result video, and the score page's three ways out.
#include "drill_scenario.h"

namespace talvore::testing::drilltests {
namespace {

class ScoreTest : public DrillTest {
 protected:
  void watch(Timeline& tl) override {
    DrillTest::watch(tl);
    // The wipe as the learner sees it: the columns of the screen's row 200 that show the score picture.
    tl.watchValue("wipe", [this] {
      int first = -1, last = -1;
      for (int x = 0; x < 640; ++x) {
        if (screen(x, 200) == grid("FIN_IMS2/SCORE.BMP", x, 200)) {
          if (first < 0) first = x;
          last = x;
        }
      }
      return first < 0 ? std::string("none") : std::to_string(first) + "-" + std::to_string(last);
    });
  }

  // The score page after a drill of `right` right answers in category `cat`, as the end of the drill starts it.
  int64_t openScorePage(int cat, int right) {
    w().cat = cat;
    w().RightScore = right;
    w().WrongScore = 11 - right;
    w().PagePanel1().Value(5);
    hidePointer();
    w().thr("ThrScoreIn").Run();
    const int64_t s0 = h().now();
    tl().sample();
    return s0;
  }
};

// The columns that frame f of 96 of the vertical barn door shows of the end picture, on a 640-pixel row.
std::string band(int f) {
  const int width = (2 * 640 * f + 96) / 192;
  const int left = (640 - width) / 2;
  return std::to_string(left) + "-" + std::to_string(left + width - 1);
}

TEST_F(ScoreTest, TheTenthAnswerAsksAgainAndTheEleventhEndsTheDrillWithTheWipe) {
  startAtMenu();
  w().RightScore = 5;
  w().WrongScore = 4;
  askQuestion(1, 1, 0, {0, 1, 2, 3});
  // The tenth answer: the next question follows.
  scriptQuestion(3, 0, {4, 5, 6, 7});
  clickOn("TxtQ1");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(w().RightScore, 6);
  EXPECT_EQ(w().PagePanel1().Value(), 7);
  EXPECT_TRUE(tl().of("sound COMP2.WAV").empty());

  // The eleventh, wrong, on the drill 2 page: its end plays the leaving cue and waits for it (450 ms, so 600 ms),
  // then 48 frames of the wipe 50 ms apart, then the score page.
  const int64_t t1 = h().now();
  clickOn("TxtQ7");
  ASSERT_TRUE(tl().runUntil([this] { return w().PagePanel1().Value() == 6; }));
  const int64_t end = *tl().first("ThrDrill2Reload", "running", t1) + 950;  // the drill 2 page emptied
  expectSounds(tl(), end, {{"COMP2.WAV", 0, 50}});
  EXPECT_EQ(tl().at("pointer", end)->text, "hidden");
  // 48 frames, until the score page shows 50 ms after the last.
  const int64_t scorePage = *tl().first("page", "6", t1);
  EXPECT_EQ(scorePage, end + 600 + 48 * 50);
  std::vector<Change> frames;
  for (const Change& c : tl().of("wipe", end)) {
    if (c.t < scorePage) frames.push_back(c);
  }
  ASSERT_EQ(frames.size(), 48u);
  for (size_t k = 0; k < 48; ++k) {
    EXPECT_EQ(frames[k].t, end + 600 + 50 * int64_t(k)) << "frame " << 2 * k + 1;
    EXPECT_EQ(frames[k].text, band(int(2 * k + 1))) << "frame " << 2 * k + 1;
  }
  EXPECT_EQ(frames[47].text, "3-635") << "the last frame shown is 95 of 96";
  EXPECT_EQ(tl().first("ThrScoreIn", "running", t1), scorePage);
  // The wipe is drawing on the drill page: its backdrop stays the bare page.
  EXPECT_TRUE(isCutOf(w().cnv("CnvDrill2").Backdrop(), folderPath("NAKED.BMP"), {0, 0, 640, 480}));
  // The finished drill keeps its counts and its meter for the score page.
  EXPECT_EQ(w().RightScore, 6);
  EXPECT_EQ(w().WrongScore, 5);
  EXPECT_EQ(w().ScoreWX, 20);
  EXPECT_EQ(w().ScoreRX, 20);
}

struct Band {
  int cat, right;
  const char* video;
  const char* text;
};

inline void PrintTo(const Band& b, std::ostream* os) { *os << b.right << " right"; }

class ScoreBandTest : public ScoreTest, public ::testing::WithParamInterface<Band> {};

TEST_P(ScoreBandTest, CountsScoreTextAndResultVideoFollowOneAnother) {
  const Band& b = GetParam();
  startAtMenu();
  const int64_t s0 = openScorePage(b.cat, b.right);
  ASSERT_TRUE(runUntilIdle("ThrScoreIn"));
  EXPECT_EQ(tl().first("page", "6", s0), s0);
  EXPECT_EQ(tl().first("TxtRightScore1", std::to_string(b.right), s0), s0 + 500);
  EXPECT_EQ(tl().first("TxtRightScore1.visible", "1", s0), s0 + 500);
  EXPECT_EQ(tl().first("TxtWrongScore1", std::to_string(11 - b.right), s0), s0 + 1000);
  EXPECT_EQ(tl().first("TxtWrongScore1.visible", "1", s0), s0 + 1000);
  EXPECT_EQ(tl().first("LabScore", b.text, s0), s0 + 1500);
  EXPECT_EQ(tl().first("LabScore.visible", "1", s0), s0 + 1500);
  EXPECT_EQ(tl().first("MoviePlayer4.file", b.video, s0), s0 + 2500);
  EXPECT_EQ(tl().first("MoviePlayer4.visible", "1", s0), s0 + 2500);
  // The video (1 s) ends; the wait sees it at its next pass and the pointer comes back.
  const int64_t shown = *tl().first("pointer", "shown", s0);
  EXPECT_GE(shown, s0 + 3500);
  EXPECT_LE(shown, s0 + 3700);
  EXPECT_EQ(w().runvideo, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, ScoreBandTest,
    ::testing::Values(Band{1, 0, "CU009.AVI", "CATEGORY: Phrases\rFINAL SCORE: 0%"},
                      Band{2, 1, "CU009.AVI", "CATEGORY: Myths\rFINAL SCORE: 9%"},
                      Band{3, 2, "CU003.AVI", "CATEGORY: Cursing\rFINAL SCORE: 18%"},
                      Band{4, 5, "CU003.AVI", "CATEGORY: Hol\rFINAL SCORE: 45%"},
                      Band{5, 6, "CU011.AVI", "CATEGORY: Commands\rFINAL SCORE: 55%"},
                      Band{7, 10, "CU011.AVI", "CATEGORY: Weapons\rFINAL SCORE: 91%"},
                      Band{6, 11, "U004.AVI", "CATEGORY: Food\rFINAL SCORE: 100%"}),
    [](const ::testing::TestParamInfo<Band>& info) { return "Right" + std::to_string(info.param.right); });

TEST_F(ScoreTest, ThePercentageOfEveryScoreIsWholeDigitsRoundedToTheNearest) {
  const char* percent[12] = {"0", "9", "18", "27", "36", "45", "55", "64", "73", "82", "91", "100"};
  startAtMenu();
  recordStarts("ThrScoreOut");
  for (int right = 0; right <= 11; ++right) {
    openScorePage(8, right);
    ASSERT_TRUE(runUntilIdle("ThrScoreIn"));
    EXPECT_EQ(w().lab("LabScore").Text(), std::string("CATEGORY: Rituals\rFINAL SCORE: ") + percent[right] + "%");
  }
}

TEST_F(ScoreTest, ASecondVisitStartsWithEmptyCountsAndAMissingVideoIsNotWaitedFor) {
  disc().leaveOut("AVI/CU003.AVI");
  startAtMenu();
  openScorePage(1, 0);
  ASSERT_TRUE(runUntilIdle("ThrScoreIn"));
  w().player("MoviePlayer4").Visible(false);
  const int64_t s0 = openScorePage(1, 3);
  EXPECT_TRUE(w().lab("TxtRightScore1").Visible());
  ASSERT_TRUE(runUntilIdle("ThrScoreIn"));
  // Still visible from the last visit, but empty from the start; filled at the same moments.
  EXPECT_EQ(tl().first("TxtRightScore1", "", s0), s0);
  EXPECT_EQ(tl().first("LabScore", "", s0), s0);
  EXPECT_EQ(tl().first("TxtRightScore1", "3", s0), s0 + 500);
  EXPECT_EQ(tl().first("LabScore", "CATEGORY: Phrases\rFINAL SCORE: 27%", s0), s0 + 1500);
  // No video: the player stays hidden and the pointer is back 2.5 s after the page switch; the flag stays set.
  EXPECT_EQ(tl().first("pointer", "shown", s0 + 1), s0 + 2500);
  EXPECT_TRUE(tl().of("MoviePlayer4.visible", s0 + 1).empty());
  EXPECT_EQ(w().runvideo, 1);
  // The page answers at once.
  recordStarts("ThrHol1");
  clickOn("btnScoreHol");
  EXPECT_FALSE(isIdle(w(), "ThrScoreOut"));
}

struct WayOut {
  const char* button;
  const char* closing;
  const char* next;       // the entry thread started at the end
  const char* target;     // where the highlight is drawn
  drill::Cut lit;
  int page;               // the page shown when the next entry thread starts
};

inline void PrintTo(const WayOut& o, std::ostream* os) { *os << o.button; }

class ScoreWayOutTest : public ScoreTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ScoreWayOutTest, TheButtonLightsAndItsClosingThreadSetsTheDrillBack) {
  const WayOut& o = GetParam();
  startAtMenu();
  recordStarts(o.next);
  openScorePage(2, 7);
  w().ScoreWX = 80;
  w().ScoreRX = 140;
  w().ScoreRO = 80;
  w().lab("TxtRightScore2").Text("7");
  // While the page opens (the video playing) the buttons do nothing, nor the video's area at any time.
  tl().runFor(3000);
  ASSERT_FALSE(isIdle(w(), "ThrScoreIn"));
  clickOn(o.button);
  clickOn("CnvMoviePlayer4");
  EXPECT_TRUE(isIdle(w(), o.closing));
  ASSERT_TRUE(runUntilIdle("ThrScoreIn"));

  const int64_t t1 = h().now();
  clickOn(o.button);
  // Two quick clicks on two buttons: only the first acts.
  clickOn(std::string(o.button) == "btnScoreHol" ? "btnScoreCat" : "btnScoreHol");
  EXPECT_FALSE(isIdle(w(), o.closing));
  for (const char* other : {"ThrScoreOut", "ThrScoreOut1", "ThrScoreOut2"}) {
    if (std::string(other) != o.closing) {
      EXPECT_TRUE(isIdle(w(), other)) << other;
    }
  }
  // The highlight is drawn on the target's surface from the score page's highlight sheet, not set as a backdrop.
  tl().runFor(1);
  pf::Canvas& target = canvasNamed(w(), o.target);
  EXPECT_EQ(target.Backdrop(), nullptr);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{30, 5}, std::pair{o.lit.w - 1, target.Height() - 1}}) {
    if (x >= target.Width()) x = target.Width() - 1;
    EXPECT_EQ(screen(target.Left() + x, target.Top() + y), grid("FIN_IMS2/SCOREH.BMP", o.lit.x + x, o.lit.y + y))
        << x << "," << y;
  }
  ASSERT_TRUE(runUntilIdle(o.closing));
  expectSounds(tl(), t1, {{"COMP2.WAV", 0, 50}});
  EXPECT_EQ(tl().first("pointer", "hidden", t1), t1);
  EXPECT_EQ(tl().first("MoviePlayer4.visible", "0", t1), t1 + 600);
  // Through the vocabulary page, in the same instant, to the next page's entry.
  EXPECT_EQ(tl().first("page", std::to_string(o.page), t1), t1 + 600);
  EXPECT_EQ(starts(o.next), std::vector<int64_t>{t1 + 600});
  EXPECT_EQ(w().PagePanel1().Value(), o.page);
  EXPECT_EQ(w().RightScore, 0);
  EXPECT_EQ(w().WrongScore, 0);
  EXPECT_EQ(w().ScoreWX, 0);
  EXPECT_EQ(w().ScoreRX, 0);
  EXPECT_EQ(w().ScoreRO, 220);
  for (const char* c : {"TxtWrongScore", "TxtRightScore", "TxtWrongScore2", "TxtRightScore2"}) {
    EXPECT_EQ(labelNamed(w(), c).Text(), "0") << c;
  }
  EXPECT_EQ(tl().at("pointer", h().now())->text, "hidden");
  // On the next visit neither the bar nor the main menu button shows a highlight.
  openScorePage(2, 7);
  tl().runFor(1);
  EXPECT_NE(screen(target.Left() + 30, target.Top() + 5), grid("FIN_IMS2/SCOREH.BMP", o.lit.x + 30, o.lit.y + 5));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScoreWayOutTest,
    ::testing::Values(
        WayOut{"btnScoreHol", "ThrScoreOut", "ThrHol1", "cnvScoreh", kExpectedLitScoreWords, 3},
        WayOut{"btnScorePronun", "ThrScoreOut1", "ThrPhoneIn", "cnvScoreh", kExpectedLitScorePronunciation, 4},
        WayOut{"btnScoreCat", "ThrScoreOut2", "ThrMain1", "btnScoreCat", kExpectedLitScoreCat, 3}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace talvore::testing::drilltests
