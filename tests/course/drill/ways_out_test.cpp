// The ways in and out of a drill: the vocabulary page's drill button, and the bar buttons of both drill pages,
// which abandon the drill and set it back to its start.
#include "drill_scenario.h"

namespace talvore::testing::drilltests {
namespace {

class WaysOutTest : public DrillTest {
 protected:
  uint32_t meter(int x, int y) { return screen(210 + x, 407 + y); }
  uint32_t underMeter(int x, int y) { return grid(folderPath("NAKED.BMP"), 210 + x, 407 + y); }
};

struct BarButton {
  const char* button;
  int kind;              // the question on the page when it is left
  const char* closing;
  const char* next;      // the entry thread it hands over to
  const char* bar;
  drill::Cut lit;
  int page;              // the page shown when the next entry thread starts
};

inline void PrintTo(const BarButton& b, std::ostream* os) { *os << b.button; }

class BarButtonTest : public WaysOutTest, public ::testing::WithParamInterface<BarButton> {};

TEST_P(BarButtonTest, LeavingEmptiesTheMeterLightsTheBarAndSetsTheDrillBack) {
  const BarButton& b = GetParam();
  const bool drill1 = b.kind != 3;
  startAtMenu();
  // A drill under way: three answers counted, a card of a kind 2 question chosen.
  w().RightScore = 2;
  w().WrongScore = 1;
  w().ScoreWX = 20;
  w().ScoreRX = 40;
  w().ScoreRO = 180;
  askQuestion(1, drill1 ? 2 : 3, 0, {0, 1, 2, 3});
  if (drill1) {
    clickOn("TxtQ2");
    ASSERT_TRUE(runUntilIdle("ThrSplay"));
  }
  recordStarts(b.next);
  const int64_t t1 = h().now();
  clickOn(b.button);
  // At once: the meter is empty, the bar lit on the button's tab, the closing thread runs.
  tl().sample();
  EXPECT_EQ(w().ScoreWX, 0);
  EXPECT_EQ(w().ScoreRX, 0);
  EXPECT_EQ(w().ScoreRO, 220);
  EXPECT_EQ(meter(1, 8), underMeter(1, 8));
  EXPECT_EQ(meter(200, 8), underMeter(200, 8));
  EXPECT_TRUE(isCutOf(canvasNamed(w(), b.bar).Backdrop(), folderPath("DRILL01H.BMP"), b.lit));
  EXPECT_FALSE(isIdle(w(), b.closing));
  ASSERT_TRUE(runUntilIdle(b.closing));

  expectSounds(tl(), t1, {{"COMP2.WAV", 0, 50}});
  EXPECT_EQ(tl().first("pointer", "hidden", t1), t1);
  // After the cue (600 ms): the question and the counts forgotten, the page emptied the way it was built.
  const std::vector<const char*> texts = drill1 ? std::vector<const char*>{"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4", "TxtQ5"}
                                                : std::vector<const char*>{"TxtQ6", "TxtQ7", "TxtQ8", "TxtQ9", "TxtQ10"};
  for (const char* t : texts) EXPECT_EQ(labelNamed(w(), t).Text(), "") << t;
  EXPECT_EQ(tl().first(drill1 ? "TxtQ5" : "TxtQ6", "", t1), t1 + 600);
  int64_t at = t1 + 600;
  for (const drill::Piece& p : drill1 ? std::span<const drill::Piece>(drill::kDrill1Pieces)
                                      : std::span<const drill::Piece>(drill::kDrill2Pieces)) {
    EXPECT_EQ(tl().firstPic(std::string(p.area.name()), nullptr, t1), at) << p.area.name();
    at += p.pauseMs;
  }
  // The drill 1 page's bar stays lit until the page is left; the drill 2 page's goes out with the cue.
  EXPECT_EQ(tl().firstPic(b.bar, nullptr, t1), drill1 ? at : t1 + 600);
  EXPECT_EQ(at, t1 + (drill1 ? 1050 : 1600));  // the cue, then 450 or 1000 ms of emptying
  EXPECT_EQ(tl().first("page", std::to_string(b.page), t1), at);
  EXPECT_EQ(starts(b.next), std::vector<int64_t>{at});
  EXPECT_EQ(w().PagePanel1().Value(), b.page);
  EXPECT_EQ(w().RightScore, 0);
  EXPECT_EQ(w().WrongScore, 0);
  EXPECT_EQ(w().varQ1 + w().varQ2 + w().varQ3 + w().varQ4, "");
  EXPECT_EQ(w().varDrill1Choose, "");
  for (const char* c : {"TxtWrongScore", "TxtRightScore", "TxtWrongScore2", "TxtRightScore2"}) {
    EXPECT_EQ(labelNamed(w(), c).Text(), "0") << c;
  }
  EXPECT_EQ(tl().at("pointer", h().now())->text, "hidden");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BarButtonTest,
    ::testing::Values(
        BarButton{"btnDrillHol", 2, "ThrDrill1Out", "ThrHol1", "cnvDrill1h", drill::kLitBarWords, 3},
        BarButton{"btnDrillPronun", 2, "ThrDrill1Out1", "ThrPhoneIn", "cnvDrill1h", drill::kLitBarPronunciation, 4},
        BarButton{"btnDrill2Hol", 3, "ThrDrill2Out", "ThrHol1", "cnvDrill2h", drill::kLitBarWords, 3},
        BarButton{"btnDrill2Pronun", 3, "ThrDrill2Out1", "ThrPhoneIn", "cnvDrill2h", drill::kLitBarPronunciation, 4}),
    [](const ::testing::TestParamInfo<BarButton>& info) { return std::string(info.param.button); });

TEST_F(WaysOutTest, ANewDrillAfterAWayOutStartsFromZeroAndAnEmptyMeter) {
  startAtMenu();
  recordStarts("ThrHol1");
  // Answers on the drill 1 page, then the drill left from there.
  askQuestion(1, 1, 0, {0, 1, 2, 3});
  w().RightScore = 3;
  w().ScoreRX = 60;
  w().ScoreRO = 160;
  w().lab("TxtRightScore2").Text("3");
  clickOn("btnDrillHol");
  ASSERT_TRUE(runUntilIdle("ThrDrill1Out"));
  // The next drill's first question, on the drill 2 page: the ready cue again, both counters at 0, an empty meter.
  const int64_t t0 = askQuestion(1, 3, 2, {0, 1, 2, 3});
  expectSounds(tl(), t0, {{"RECON02.WAV", 0, 50}});
  EXPECT_EQ(w().lab("TxtRightScore2").Text(), "0");
  EXPECT_EQ(w().lab("TxtWrongScore2").Text(), "0");
  for (int x : {1, 150, 199, 200, 219}) EXPECT_EQ(meter(x, 8), underMeter(x, 8)) << x;
  // Its first right answer draws the first right bar, as in a first drill.
  recordStarts("ThrDrill1In");
  clickOn("TxtQ8");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(meter(198, 8), underMeter(198, 8));
  EXPECT_EQ(meter(199, 8), 0xFF000000u);
  EXPECT_EQ(meter(200, 8), 0xFFFF0000u);
  EXPECT_EQ(w().lab("TxtRightScore2").Text(), "1");
}

TEST_F(WaysOutTest, TheDrillButtonLeadsFromTheVocabularyPageToTheFirstQuestion) {
  startAtMenu();
  ASSERT_TRUE(chooseCategory(1));
  scriptQuestion(2, 1, {5, 6, 7, 8});
  const int64_t t1 = h().now();
  clickOn("btnHolDrill");
  EXPECT_EQ(w().cnv("cnvHolbar").Backdrop(), media::drill());
  EXPECT_EQ(w().menubarvar, 3);
  EXPECT_FALSE(isIdle(w(), "ThrHolOut"));
  ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrDrill1In"); }));
  expectSounds(tl(), t1, {{"COMP2.WAV", 0, 50}, {"RECON02.WAV", 1400, 50}});
  EXPECT_EQ(tl().first("pointer", "hidden", t1), t1);
  // The vocabulary page's closing takes 1.4 s; the question builder then shows the drill page itself.
  EXPECT_EQ(tl().first("page", "5", t1), t1 + 1400);
  ASSERT_TRUE(runUntilIdle("ThrDrill1In"));
  EXPECT_EQ(w().varQ2, files(6).recording);
  EXPECT_EQ(w().lab("TxtQ5").Text(), kCr + english(6));
  EXPECT_EQ(tl().at("pointer", h().now())->text, "shown");
}

// The drill button acts only while the vocabulary page waits for the learner: not while the page closes, while
// an item sequence runs, while the bar shows a tab lit, while the page opens, or once the drill has begun.
TEST_F(WaysOutTest, TheDrillButtonWaitsForTheVocabularyPage) {
  startAtMenu();
  ASSERT_TRUE(chooseCategory(1));
  auto nothingHappens = [this](const std::string& why) {
    SCOPED_TRACE(why);
    const size_t sounds = h().soundLog().size();
    const pf::PicturePtr bar = w().cnv("cnvHolbar").Backdrop();
    w().menubarvar = 0;
    clickOn("btnHolDrill");
    EXPECT_TRUE(isIdle(w(), "ThrHolOut"));
    EXPECT_EQ(w().menubarvar, 0);
    EXPECT_EQ(w().cnv("cnvHolbar").Backdrop(), bar);
    EXPECT_EQ(h().soundLog().size(), sounds);
  };
  for (const char* busy : {"ThrHolTutor", "ThrHolIllu", "ThrHolMore", "ThrHolPrev", "ThrHolNext", "ThrHol1",
                           "ThrDrill1In"}) {
    pf::Thread& t = threadNamed(w(), busy);
    t.setBody([&t] { t.Sleep(500); });
    t.Run();
    nothingHappens(busy);
    ASSERT_TRUE(runUntilIdle(busy));
  }
  w().cnv("cnvHolbar").Backdrop(media::phone());
  nothingHappens("the bar lit");
  w().cnv("cnvHolbar").Backdrop(nullptr);
  // ThrHolOut itself: the first click starts it, a second does nothing more.
  clickOn("btnHolDrill");
  EXPECT_FALSE(isIdle(w(), "ThrHolOut"));
  const size_t sounds = h().soundLog().size();
  clickOn("btnHolDrill");
  EXPECT_EQ(h().soundLog().size(), sounds);
}

// A category outside the table cannot come on the road; should it, a question builds nothing and reads nothing,
// and the bar buttons still leave (without a highlight, which has no sheet to come from).
TEST_F(WaysOutTest, WithoutACategoryNothingIsBuiltAndTheBarStillLeaves) {
  startAtMenu();
  recordStarts("ThrHol1");
  for (int cat : {0, 9, -1}) {
    SCOPED_TRACE("cat " + std::to_string(cat));
    w().cat = cat;
    pf::Random::get().script({1, 0, 0, 0});
    startDrill(cat);
    ASSERT_TRUE(runUntilIdle("ThrDrill1In"));
    EXPECT_EQ(w().PagePanel1().Value(), 5);
    EXPECT_EQ(tl().at("pointer", h().now())->text, "shown");
    for (const drill::Piece& p : drill::kDrill1Pieces) EXPECT_EQ(canvasNamed(w(), p.area.name()).Backdrop(), nullptr);
    EXPECT_EQ(w().lab("TxtQ1").Text(), "");
    EXPECT_EQ(w().lab("TxtQ5").Text(), "");
    clickOn("btnDrillHol");
    EXPECT_EQ(w().cnv("cnvDrill1h").Backdrop(), nullptr);
    ASSERT_TRUE(runUntilIdle("ThrDrill1Out"));
    EXPECT_EQ(w().PagePanel1().Value(), 3);
  }
  EXPECT_EQ(starts("ThrHol1").size(), 3u);
}

}  // namespace
}  // namespace talvore::testing::drilltests
