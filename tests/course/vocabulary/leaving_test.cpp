// Leaving the vocabulary page: the three ways out, the closing timeline, the hand-over by `menubarvar`, and the
// page as it is left.
#include <gtest/gtest.h>

#include <ostream>

#include "course/vocabulary/vocabulary_scenario.h"
#include "vocabulary/leaving.h"

namespace talvore::testing::vocabulary {
namespace {

// What the page shows when it is left: the item as the entry or a step shows it (Illustration lit over its
// picture), Tutor mode (Tutor lit, the player in the picture's place), or Illustration mode after Tutor.
enum class Mode { Item, Tutor, Illustration };

struct WayOut {
  const char* name;
  const char* button;  // nullptr: the drill button, whose handler the drill owns; its procedure is called instead
  const char* lit;     // the control that lights
  pf::PicturePtr (*highlight)();
  int menubarvar;
  const char* cue;
  const char* destination;  // the entry thread started at the end
  Mode from;                // what ClosesThePageAndHandsOver leaves from
};
void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

const WayOut kWaysOut[] = {
    {"Category", "btnCategory", "btnCategory", media::categoryhol, 1, "COMP4.WAV", "ThrMain1", Mode::Tutor},
    {"Pronunciation", "btnHolPhone", "cnvHolbar", media::phone, 4, "COMP2.WAV", "ThrPhoneIn", Mode::Item},
    {"Drill", nullptr, "cnvHolbar", media::drill, 3, "COMP2.WAV", "ThrDrill1In", Mode::Illustration},
};

class LeavingTest : public VocabularyTest, public ::testing::WithParamInterface<WayOut> {
 protected:
  void takeWayOut(const WayOut& c) {
    if (c.button) {
      clickOn(c.button);
    } else {
      talvore::vocabulary::leavePage(w(), w().cnv("cnvHolbar"), media::drill, talvore::vocabulary::kToDrill,
                                     media::COMP2);
      tl().sample();
    }
  }
};

// From the way out's mode on the fifth item, More covered: the way out lights, the page is cleared and closed in
// 1.4 s, `i` goes back to 0 and the destination's entry thread starts on the last frame.
TEST_P(LeavingTest, ClosesThePageAndHandsOver) {
  const WayOut& c = GetParam();
  const bool tutor = c.from == Mode::Tutor;
  ASSERT_TRUE(openPage(2));
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(clickAndFinish("btnHolNext"));
  if (c.from != Mode::Item) {
    ASSERT_TRUE(clickAndFinish("btnTutor"));
  }
  if (c.from == Mode::Illustration) {
    ASSERT_TRUE(clickAndFinish("btnIllustration"));
  }
  ASSERT_EQ(w().cnv("btnmore").Backdrop(), media::cover());
  ASSERT_EQ(w().cnv("btnTutor").Backdrop() != nullptr, tutor);
  ASSERT_EQ(w().cnv("btnIllustration").Backdrop() != nullptr, !tutor);
  ASSERT_EQ(w().cnv("cnvHolImg").Backdrop() != nullptr, !tutor);
  ASSERT_EQ(w().player("MoviePlayer2").Visible(), tutor);
  for (const char* t : {"ThrMain1", "ThrPhoneIn", "ThrDrill1In"}) recordStarts(t);
  tl().runFor(500);
  const int64_t t0 = h().now();
  takeWayOut(c);
  ASSERT_TRUE(tl().runUntil([this] { return isIdle(w(), "ThrHolOut"); }));
  tl().runFor(100);

  EXPECT_EQ(tl().firstPic(c.lit, c.highlight(), t0), t0);
  EXPECT_EQ(tl().first("menubarvar", std::to_string(c.menubarvar), t0), t0);
  expectSounds(tl(), t0, {{c.cue, 0, 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 1u);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  EXPECT_TRUE(tl().of("pointer", t0 + 1).empty()) << "the destination's entry shows the pointer";
  EXPECT_EQ(tl().first("ThrHolOut", "running", t0), t0);
  // 1000 ms: the lit way out goes, the ways out are disabled, the first closing frame, More's cover goes.
  EXPECT_EQ(tl().firstPic(c.lit, nullptr, t0), std::string(c.lit) == "btnCategory" ? t0 + 1000 : t0 + 1100);
  EXPECT_EQ(tl().first("btnCategory.enabled", "0", t0), t0 + 1000);
  EXPECT_EQ(tl().first("btnHolPhone.enabled", "0", t0), t0 + 1000);
  EXPECT_EQ(tl().firstPic("btnmore", nullptr, t0), t0 + 1000);
  // 1100 ms: the texts, the lit mode button, the item picture or the player go, and `i` goes back to the first
  // item.
  for (const char* label : {"LabMorvane", "LabEng", "LabCat"}) EXPECT_EQ(tl().first(label, "", t0), t0 + 1100);
  EXPECT_EQ(tl().firstPic(tutor ? "btnTutor" : "btnIllustration", nullptr, t0), t0 + 1100);
  if (tutor) {
    EXPECT_EQ(tl().first("MoviePlayer2.visible", "0", t0), t0 + 1100);
  } else {
    EXPECT_EQ(tl().firstPic("cnvHolImg", nullptr, t0), t0 + 1100);
  }
  EXPECT_EQ(tl().first("i", "0", t0), t0 + 1100);
  expectPictures(tl(), t0,
                 {{"cnvHol", media::HOL_01, 1000},
                  {"cnvHol", media::HOL_02, 1200},
                  {"cnvHol", media::HOL_03, 1300},
                  {"cnvHol", media::HOL_04, kLeaveMs}});
  // The hand-over, and nothing else.
  EXPECT_EQ(starts(c.destination), std::vector<int64_t>{t0 + kLeaveMs});
  for (const char* t : {"ThrMain1", "ThrPhoneIn", "ThrDrill1In"}) {
    if (std::string(t) != c.destination) {
      EXPECT_TRUE(starts(t).empty()) << t;
    }
  }
  if (c.menubarvar == 4) {
    EXPECT_EQ(tl().first("page", "4", t0), t0 + kLeaveMs);
    EXPECT_EQ(tl().firstPic("cnvPronun", media::PRONU_05(), t0), t0 + kLeaveMs);
  } else {
    EXPECT_TRUE(tl().of("page", t0).empty());
  }
  // The closed state; the destination stays.
  for (const char* c2 : {"btnCategory", "cnvHolbar", "cnvHolImg", "btnHolNext", "btnHolPrev", "btnIllustration",
                         "btnTutor", "btnmore"}) {
    EXPECT_EQ(canvasNamed(w(), c2).Backdrop(), nullptr) << c2;
  }
  EXPECT_EQ(w().cnv("cnvHol").Backdrop(), media::HOL_04());
  EXPECT_FALSE(w().cnv("btnmore").Enabled()) << "left as the last item set it";
  EXPECT_TRUE(w().lab("LabEng").Visible());
  EXPECT_EQ(w().menubarvar, c.menubarvar);
  EXPECT_EQ(w().i, 0);
}

// A second click on any way out while the page closes is dropped: no second cue, no second run.
TEST_P(LeavingTest, ASecondClickWhileThePageClosesIsDropped) {
  const WayOut& c = GetParam();
  ASSERT_TRUE(openPage(1));
  for (const char* t : {"ThrMain1", "ThrPhoneIn", "ThrDrill1In"}) recordStarts(t);
  const int64_t t0 = h().now();
  takeWayOut(c);
  for (int at : {100, 900}) {
    tl().runFor(at - (h().now() - t0));
    for (const WayOut& other : kWaysOut) takeWayOut(other);
  }
  ASSERT_TRUE(tl().runUntil([this] { return isIdle(w(), "ThrHolOut"); }));
  tl().runFor(100);
  EXPECT_EQ(tl().sounds(t0).size(), 1u);
  EXPECT_EQ(w().menubarvar, c.menubarvar);
  EXPECT_EQ(starts(c.destination), std::vector<int64_t>{t0 + kLeaveMs});
  EXPECT_EQ(tl().of("ThrHolOut", t0).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, LeavingTest, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// A closing run whose destination is none of the three starts nothing after its last frame.
TEST_F(VocabularyTest, LeavingForNoKnownDestinationStartsNothing) {
  ASSERT_TRUE(openPage(1));
  for (const char* t : {"ThrMain1", "ThrPhoneIn", "ThrDrill1In"}) recordStarts(t);
  w().menubarvar = 2;
  w().thr("ThrHolOut").Run();
  ASSERT_TRUE(runUntilIdle("ThrHolOut"));
  tl().runFor(500);
  for (const char* t : {"ThrMain1", "ThrPhoneIn", "ThrDrill1In"}) EXPECT_TRUE(starts(t).empty()) << t;
  EXPECT_EQ(w().cnv("cnvHol").Backdrop(), media::HOL_04());
  EXPECT_EQ(w().PagePanel1().Value(), 3);
}

// To the pronunciation page and back the way its closing thread comes (page 3 shown, then the entry): the same
// category opens on its first item from the closing frame.
TEST_F(VocabularyTest, BackFromThePronunciationPageOpensOnTheFirstItem) {
  ASSERT_TRUE(openPage(7));
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(clickAndFinish("btnHolNext"));
  recordStarts("ThrPhoneIn");
  ASSERT_TRUE(clickAndFinish("btnHolPhone"));
  ASSERT_EQ(starts("ThrPhoneIn").size(), 1u);
  w().PagePanel1().Value(3);
  const int64_t t0 = h().now();
  w().thr("ThrHol1").Run();
  ASSERT_TRUE(tl().runUntil([this] { return pageIdle(); }));
  EXPECT_EQ(tl().at("cnvHol", t0)->pic, media::HOL_04());
  expectPictures(tl(), t0, {{"cnvHol", media::HOL_03, 250}, {"cnvHol", media::HOLB, 1000}});
  EXPECT_EQ(w().lab("LabCat").Text(), "Weapons");
  expectItemShown(7, 0);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
}

// Back to the main menu for real: its opening runs and waits for the learner; another category opens at its
// first item.
TEST_F(VocabularyTest, BackToTheMainMenuAndIntoAnotherCategory) {
  ASSERT_TRUE(openPage(3));
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  tl().runFor(500);
  const int64_t t0 = h().now();
  clickOn("btnCategory");
  ASSERT_TRUE(runToMenu());
  EXPECT_EQ(tl().first("page", "1", t0), t0 + kLeaveMs);
  EXPECT_EQ(tl().first("pointer", "shown", t0), t0 + kLeaveMs + kMenuOpeningMs);
  ASSERT_TRUE(chooseCategory(8));
  expectItemShown(8, 0);
  EXPECT_EQ(w().lab("LabCat").Text(), "Rituals");
}

}  // namespace
}  // namespace talvore::testing::vocabulary

namespace talvore::testing::vocabulary {
namespace {

// The real roads: to the pronunciation page and back through its vocabulary button, then to the drill and back
// through the drill page's; each return opens the same category at its first item.
TEST_F(VocabularyTest, ToThePronunciationPageAndTheDrillAndBack) {
  ASSERT_TRUE(openPage(2));
  auto settled = [this] {
    return tl().runUntil([this] {
      return w().MouseCursor() == pf::Cursor::Standard && pageIdle() && isIdle(w(), "ThrPhoneIn") &&
             isIdle(w(), "ThrPhoneOut") && isIdle(w(), "ThrDrill1In") && isIdle(w(), "ThrDrill1Out") &&
             isIdle(w(), "ThrDrill2Out");
    });
  };
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  clickOn("btnHolPhone");
  ASSERT_TRUE(settled());
  EXPECT_EQ(w().PagePanel1().Value(), 4);
  clickOn("btnPhoneHol");
  ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrHol1"); }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(w().PagePanel1().Value(), 3);
  EXPECT_EQ(w().lab("LabCat").Text(), "Myths");
  expectItemShown(2, 0);

  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  clickOn("btnHolDrill");
  ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrDrill1In"); }));
  ASSERT_TRUE(settled());
  const int page = w().PagePanel1().Value();
  ASSERT_TRUE(page == 5 || page == 7) << page;
  clickOn(page == 5 ? "btnDrillHol" : "btnDrill2Hol");
  ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrHol1"); }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(w().PagePanel1().Value(), 3);
  expectItemShown(2, 0);
}

}  // namespace
}  // namespace talvore::testing::vocabulary
