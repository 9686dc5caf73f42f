// Answering: the cards of both drill pages, the choose button and the repeat button, the feedback that follows
// (sounds, badge, count, score meter) and the end of the question.
#include <tuple>

#include "drill_scenario.h"

namespace talvore::testing::drilltests {
namespace {

class AnswerTest : public DrillTest {
 protected:
  // The meter's pixel (x, y) on the screen (the meter stands at 210, 407 of both drill pages).
  uint32_t meter(int x, int y) { return screen(210 + x, 407 + y); }
  // What the page shows there when the meter draws nothing: the category's bare drill page.
  uint32_t underMeter(int x, int y) { return grid(folderPath("NAKED.BMP"), 210 + x, 407 + y); }
};

constexpr uint32_t kBlack = 0xFF000000u, kGreen = 0xFF008000u, kRed = 0xFFFF0000u;

TEST_F(AnswerTest, KindOneRightCardCountsAndDrawsTheFirstRightBar) {
  startAtMenu();
  askQuestion(1, 1, 1, {3, 5, 7, 9});
  recordStarts("ThrDrill1In");
  w().wsplay = "before";
  const int64_t t1 = h().now();
  clickOn("TxtQ2");
  // The other three cards lose their text at once; the clicked one keeps it.
  for (const char* other : {"TxtQ1", "TxtQ3", "TxtQ4"}) EXPECT_EQ(tl().first(other, "", t1), t1) << other;
  EXPECT_EQ(w().lab("TxtQ2").Text(), kCr + kCr + english(5));
  EXPECT_EQ(w().wsplay, "before");
  ASSERT_TRUE(runUntilDrillIdle());

  EXPECT_EQ(tl().first("ThrRight", "running", t1), t1);
  EXPECT_EQ(tl().first("pointer", "hidden", t1), t1);
  EXPECT_EQ(tl().first("TxtRightScore.visible", "0", t1), t1);
  expectSounds(tl(), t1, {{"RIGHT01.WAV", 0, 100}});
  // RIGHT01 (300 ms) has ended at the third ask; the badge for 500 ms, then 500 ms more.
  EXPECT_EQ(tl().firstPic("cnvDrill1Right", media::drill1Right(), t1), t1 + 400);
  EXPECT_EQ(tl().firstPic("cnvDrill1Right", nullptr, t1 + 401), t1 + 900);
  EXPECT_EQ(tl().first("TxtRightScore", "1", t1), t1 + 1400);
  EXPECT_EQ(tl().first("TxtRightScore.visible", "1", t1), t1 + 1400);
  EXPECT_EQ(w().RightScore, 1);
  EXPECT_EQ(w().ScoreRX, 20);
  EXPECT_EQ(w().ScoreRO, 200);
  // The first right bar: black over columns 199 to 219 (rows 0 to 16), red over 200 to 218 (rows 1 to 15).
  EXPECT_EQ(meter(198, 8), underMeter(198, 8));
  EXPECT_EQ(meter(199, 8), kBlack);
  EXPECT_EQ(meter(200, 1), kRed);
  EXPECT_EQ(meter(218, 15), kRed);
  EXPECT_EQ(meter(219, 8), kBlack);
  EXPECT_EQ(meter(205, 0), kBlack);
  EXPECT_EQ(meter(205, 16), kBlack);
  EXPECT_EQ(meter(205, 17), underMeter(205, 17));
  EXPECT_EQ(meter(100, 8), underMeter(100, 8));

  // The end of the question: the texts go, the counters show the counts, the page empties piece by piece (450 ms),
  // and the next question begins.
  EXPECT_EQ(tl().first("ThrDrill1Reload", "running", t1), t1 + 1400);
  EXPECT_EQ(tl().first("TxtQ2", "", t1), t1 + 1400);
  EXPECT_EQ(tl().first("TxtQ5", "", t1), t1 + 1400);
  int64_t at = t1 + 1400;
  for (const drill::Piece& p : std::span(drill::kDrill1Pieces).first(7)) {
    EXPECT_EQ(tl().firstPic(std::string(p.area.name()), nullptr, t1), at) << p.area.name();
    at += p.pauseMs;
  }
  EXPECT_EQ(starts("ThrDrill1In"), std::vector<int64_t>{t1 + 1850});
  EXPECT_EQ(w().lab("TxtWrongScore").Text(), "0");
  EXPECT_EQ(w().varQ1, "");
  EXPECT_EQ(tl().at("pointer", h().now())->text, "hidden");
}

TEST_F(AnswerTest, KindOneWrongCardPlaysItsRecordingAfterTheBadge) {
  startAtMenu();
  askQuestion(1, 1, 0, {3, 5, 7, 9});
  recordStarts("ThrDrill1In");
  const int64_t t1 = h().now();
  clickOn("TxtQ3");
  EXPECT_EQ(w().wsplay, files(7).wrongCard);
  EXPECT_EQ(w().lab("TxtQ3").Text(), kCr + kCr + english(7));
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().first("ThrWrong", "running", t1), t1);
  EXPECT_EQ(tl().first("TxtWrongScore.visible", "0", t1), t1);
  expectSounds(tl(), t1, {{"WRONG01.WAV", 0, 100}, {files(7).wrongCard.c_str(), 900, 100}});
  EXPECT_EQ(tl().firstPic("cnvDrill1Wrong", media::drill1Wrong(), t1), t1 + 400);
  EXPECT_EQ(tl().firstPic("cnvDrill1Wrong", nullptr, t1 + 401), t1 + 900);
  EXPECT_EQ(tl().first("TxtWrongScore", "1", t1), t1 + 1300);
  EXPECT_EQ(tl().first("TxtWrongScore.visible", "1", t1), t1 + 1300);
  EXPECT_EQ(tl().first("ThrDrill1Reload", "running", t1), t1 + 1800);
  EXPECT_EQ(starts("ThrDrill1In"), std::vector<int64_t>{t1 + 2250});
  EXPECT_EQ(w().WrongScore, 1);
  EXPECT_EQ(w().ScoreWX, 20);
  // The first wrong bar: black (0, 0, 22, 17), green (1, 1, 20, 15).
  EXPECT_EQ(meter(0, 0), kBlack);
  EXPECT_EQ(meter(0, 8), kBlack);
  EXPECT_EQ(meter(1, 1), kGreen);
  EXPECT_EQ(meter(20, 15), kGreen);
  EXPECT_EQ(meter(21, 8), kBlack);
  EXPECT_EQ(meter(10, 16), kBlack);
  EXPECT_EQ(meter(22, 8), underMeter(22, 8));
  EXPECT_EQ(meter(10, 17), underMeter(10, 17));
}

TEST_F(AnswerTest, KindTwoChoosesCardsAndCommitsTheLastChoiceWithTheChooseButton) {
  startAtMenu();
  askQuestion(1, 2, 0, {2, 4, 6, 8});
  recordStarts("ThrDrill1In");
  const std::string lit = folderPath("DRILL01H.BMP"), unlit = folderPath("DRILL01.BMP");
  const char* frames[] = {"cnvDrill1b", "cnvDrill1c", "cnvDrill1d", "cnvDrill1e"};

  // The choose button before any card is chosen does nothing.
  clickOn("cnvDrill1Choose");
  EXPECT_TRUE(isIdle(w(), "ThrRight"));
  EXPECT_TRUE(isIdle(w(), "ThrWrong"));

  // Card 3: lit, the others unlit, its recording plays at a new sound's volume while the pointer is hidden.
  int64_t t1 = h().now();
  clickOn("TxtQ3");
  EXPECT_TRUE(isCutOf(w().cnv("cnvDrill1d").Backdrop(), lit, drill::kLitCards[2]));
  for (int n : {0, 1, 3}) {
    EXPECT_TRUE(isCutOf(canvasNamed(w(), frames[n]).Backdrop(), unlit, drill::kDrill1Pieces[size_t(n)].cut)) << n;
  }
  EXPECT_EQ(w().splay, files(6).recording);
  EXPECT_EQ(w().varDrill1Choose, kCr + english(6));
  EXPECT_EQ(w().wsplay, files(6).wrongChoice);
  // Meanwhile the choose button does nothing.
  clickOn("cnvDrill1Choose");
  EXPECT_TRUE(isIdle(w(), "ThrWrong"));
  ASSERT_TRUE(runUntilIdle("ThrSplay"));
  expectSounds(tl(), t1, {{files(6).recording.c_str(), 0, 100}});
  EXPECT_EQ(tl().first("pointer", "hidden", t1), t1);
  EXPECT_EQ(tl().first("pointer", "shown", t1 + 1), t1 + 400);

  // Card 1 after it: card 1 lit, card 3 unlit again, card 1's recording.
  t1 = h().now();
  clickOn("TxtQ1");
  EXPECT_TRUE(isCutOf(w().cnv("cnvDrill1b").Backdrop(), lit, drill::kLitCards[0]));
  EXPECT_TRUE(isCutOf(w().cnv("cnvDrill1d").Backdrop(), unlit, drill::kDrill1Pieces[2].cut));
  ASSERT_TRUE(runUntilIdle("ThrSplay"));
  expectSounds(tl(), t1, {{files(2).recording.c_str(), 0, 100}});

  // Choose: the button lit, all four cards unlit; card 1 is the prompt's item, so the answer is right. 50 ms in,
  // the button shows its normal piece again.
  const int64_t t2 = h().now();
  clickOn("cnvDrill1Choose");
  EXPECT_TRUE(isCutOf(w().cnv("cnvDrill1Choose").Backdrop(), lit, drill::kLitChoose));
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(isCutOf(canvasNamed(w(), frames[n]).Backdrop(), unlit, drill::kDrill1Pieces[size_t(n)].cut)) << n;
  }
  ASSERT_TRUE(runUntilIdle("ThrRight"));
  const auto choose = tl().of("cnvDrill1Choose", t2 + 1);
  ASSERT_FALSE(choose.empty());
  EXPECT_EQ(choose.front().t, t2 + 50);
  EXPECT_TRUE(isCutOf(choose.front().pic, unlit, drill::kDrill1Pieces[7].cut));
  expectSounds(tl(), t2, {{"RIGHT01.WAV", 50, 100}});
  EXPECT_EQ(tl().first("TxtRightScore", "1", t2), t2 + 1450);
  EXPECT_EQ(w().varDrill1Choose, "");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().firstPic("cnvDrill1Choose", nullptr, t2), t2 + 1450 + 400);
}

// The wrong answer forgets the choice: the choose button of the next kind 2 question does nothing until one of its
// own cards is chosen.
TEST_F(AnswerTest, KindTwoWrongChoicePlaysTheChosenCardsWrongAnswerRecordingAndForgetsTheChoice) {
  startAtMenu();
  askQuestion(1, 2, 2, {2, 4, 6, 8});
  clickOn("TxtQ2");
  ASSERT_TRUE(runUntilIdle("ThrSplay"));
  scriptQuestion(2, 1, {2, 4, 6, 8});
  const int64_t t1 = h().now();
  clickOn("cnvDrill1Choose");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().first("ThrWrong", "running", t1), t1);
  expectSounds(tl(), t1, {{"WRONG01.WAV", 50, 100}, {files(4).wrongChoice.c_str(), 950, 100}});
  EXPECT_EQ(w().WrongScore, 1);
  EXPECT_EQ(w().varDrill1Choose, "");
  // The next question waits for its answer; card 2 now holds the prompt's item.
  ASSERT_EQ(w().PagePanel1().Value(), 5);
  ASSERT_EQ(w().lab("TxtQ5").Text(), kCr + english(4));
  clickOn("cnvDrill1Choose");
  tl().runFor(10);
  for (const char* t : kDrillThreads) EXPECT_TRUE(isIdle(w(), t)) << t;
  EXPECT_EQ(w().RightScore, 0);
}

TEST_F(AnswerTest, KindOneLeavesTheChooseButtonAndTheCardFramesDead) {
  startAtMenu();
  askQuestion(1, 1, 0, {0, 1, 2, 3});
  tl().click(200 + 10, 352 + 10);  // the choose button's place, without a picture
  tl().click(36, 137);             // card frame 1 outside its label
  tl().runFor(100);
  for (const char* t : kDrillThreads) EXPECT_TRUE(isIdle(w(), t)) << t;
  EXPECT_EQ(w().lab("TxtQ2").Text(), kCr + kCr + english(1));
}

TEST_F(AnswerTest, KindThreeJudgesTheCardByItsRecordingOnTheDrillTwoPage) {
  startAtMenu();
  askQuestion(1, 3, 3, {0, 1, 2, 3});
  recordStarts("ThrDrill1In");
  const int64_t t1 = h().now();
  clickOn("TxtQ9");
  for (const char* other : {"TxtQ6", "TxtQ7", "TxtQ8"}) EXPECT_EQ(tl().first(other, "", t1), t1) << other;
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().first("ThrRight1", "running", t1), t1);
  EXPECT_EQ(tl().firstPic("cnvDrill1Right1", media::drill1Right(), t1), t1 + 400);
  EXPECT_EQ(tl().first("TxtRightScore2", "1", t1), t1 + 1400);
  // The drill 2 page empties in 950 ms: the lower left card frame and the repeat bar together, 50 ms at the end.
  int64_t at = t1 + 1400;
  for (const drill::Piece& p : drill::kDrill2Pieces) {
    EXPECT_EQ(tl().firstPic(std::string(p.area.name()), nullptr, t1), at) << p.area.name();
    at += p.pauseMs;
  }
  EXPECT_EQ(starts("ThrDrill1In"), std::vector<int64_t>{t1 + 1400 + 950});
  EXPECT_EQ(w().lab("TxtQ10").Text(), "");
  // The right bar on the drill 2 page's meter; the drill 1 page's meter catches up when its page is shown.
  EXPECT_EQ(meter(200, 8), kRed);
  w().PagePanel1().Value(5);
  tl().runFor(1);
  EXPECT_EQ(meter(200, 8), kRed);
  EXPECT_EQ(meter(199, 8), kBlack);
}

TEST_F(AnswerTest, KindThreeWrongCardPlaysItsWrongAnswerRecording) {
  startAtMenu();
  askQuestion(1, 3, 3, {0, 1, 2, 3});
  recordStarts("ThrDrill1In");
  const int64_t t1 = h().now();
  clickOn("TxtQ7");
  EXPECT_EQ(w().wsplay, files(1).wrongCard);
  ASSERT_TRUE(runUntilDrillIdle());
  expectSounds(tl(), t1, {{"WRONG01.WAV", 0, 100}, {files(1).wrongCard.c_str(), 900, 100}});
  EXPECT_EQ(tl().firstPic("cnvDrill1Wrong1", media::drill1Wrong(), t1), t1 + 400);
  EXPECT_EQ(tl().first("TxtWrongScore2", "1", t1), t1 + 1300);
  EXPECT_EQ(starts("ThrDrill1In"), std::vector<int64_t>{t1 + 1800 + 950});
  EXPECT_EQ(meter(1, 8), kGreen);
}

TEST_F(AnswerTest, TheRepeatButtonFlashesThenReplaysTheQuestion) {
  startAtMenu();
  askQuestion(1, 3, 1, {0, 1, 2, 3});
  const int64_t t1 = h().now();
  clickOn("btnRepeat");
  ASSERT_TRUE(runUntilIdle("ThrDrill2Repeat"));
  EXPECT_EQ(tl().first("pointer", "hidden", t1), t1);
  const auto flashes = tl().of("btnRepeat", t1);
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0].t, t1);
  EXPECT_TRUE(isCutOf(flashes[0].pic, folderPath("DRILL08H.BMP"), drill::kLitRepeat));
  EXPECT_EQ(flashes[1].t, t1 + 500);
  EXPECT_EQ(flashes[1].text, "nil");
  expectSounds(tl(), t1, {{files(1).recording.c_str(), 500, 50}});
  EXPECT_EQ(tl().first("pointer", "shown", t1 + 1), t1 + 900);
  // It can be used again, and the strip where the drill 1 page has its choose button takes clicks and does nothing.
  clickOn("cnvDrill1Choose1");
  tl().runFor(10);
  for (const char* t : kDrillThreads) EXPECT_TRUE(isIdle(w(), t)) << t;
  clickOn("btnRepeat");
  EXPECT_FALSE(isIdle(w(), "ThrDrill2Repeat"));
}

// The meter as its Paint draws it, for the worked examples: in each case the columns of the middle rows (1 to
// 15) and of the frame rows (0 and 16) that are drawn, and their colours; everything else shows the page.
struct MeterCase {
  const char* name;
  int wrong, right;
  std::vector<std::tuple<int, int, uint32_t>> middle, frame;
};

TEST_F(AnswerTest, TheMeterPaintsTheWorkedExamples) {
  const std::vector<MeterCase> cases = {
      {"empty", 0, 0, {}, {}},
      {"first right", 0, 1, {{199, 199, kBlack}, {200, 218, kRed}, {219, 219, kBlack}}, {{199, 219, kBlack}}},
      {"first wrong", 1, 0, {{0, 0, kBlack}, {1, 20, kGreen}, {21, 21, kBlack}}, {{0, 21, kBlack}}},
      {"6 wrong 4 right",
       6,
       4,
       {{0, 0, kBlack}, {1, 120, kGreen}, {121, 121, kBlack}, {139, 139, kBlack}, {140, 218, kRed}, {219, 219, kBlack}},
       {{0, 121, kBlack}, {139, 219, kBlack}}},
      {"7 wrong 4 right",
       7,
       4,
       {{0, 0, kBlack}, {1, 138, kGreen}, {139, 139, kBlack}, {140, 218, kRed}, {219, 219, kBlack}},
       {{0, 219, kBlack}}},
      {"11 right", 0, 11, {{0, 218, kRed}, {219, 219, kBlack}}, {{0, 219, kBlack}}},
      {"11 wrong", 11, 0, {{0, 0, kBlack}, {1, 219, kGreen}}, {{0, 219, kBlack}}},
  };
  startAtMenu();
  for (int kind : {1, 3}) {
    // A question puts the category's bare drill page under the meter.
    askQuestion(1, kind, 0, {0, 1, 2, 3});
    const std::string page = std::to_string(w().PagePanel1().Value());
    pf::Canvas& canvas = kind == 1 ? w().cnv("CnvScoreMeter") : w().cnv("CnvScoreMeter1");
    for (const MeterCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on page " + page);
      w().ScoreWX = 20 * c.wrong;
      w().ScoreRX = 20 * c.right;
      w().ScoreRO = 220 - 20 * c.right;
      canvas.Refresh(true);
      tl().runFor(1);
      for (int y = 0; y < 20; ++y) {
        const auto& spans = y >= 1 && y <= 15 ? c.middle : y == 0 || y == 16 ? c.frame : decltype(c.middle){};
        for (int x = 0; x < 220; ++x) {
          uint32_t want = 0;
          for (const auto& [x0, x1, colour] : spans) {
            if (x >= x0 && x <= x1) want = colour;
          }
          ASSERT_EQ(meter(x, y), want ? want : underMeter(x, y)) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace talvore::testing::drilltests
