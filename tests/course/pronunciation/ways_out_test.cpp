// The page's idle guard, its two ways out (to the vocabulary page and to the drill), a return to the page, and
// the exit button of the pronunciation, drill and score pages.
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "course/pronunciation/pronunciation_fixture.h"

namespace talvore::testing {
namespace {

class GuardTest : public PronunciationTest {
 protected:
  // Keeps `thread` running for three seconds with a body that only records its starts.
  void occupy(const std::string& thread) {
    pf::Thread& t = threadNamed(w(), thread);
    t.setBody([this, &t, thread] {
      ++runs_[thread];
      t.Sleep(3000);
    });
    t.Run();
    tl().runFor(10);
  }
  std::map<std::string, int> runs_;
};

// While any of the eight threads runs, a click on a sound button (lit or not), an option button or a way out of the
// page changes nothing at all: no picture, no property, no sound, no thread.
TEST_F(GuardTest, EveryGuardedButtonDropsItsClickWhileAnyOfTheEightThreadsRuns) {
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  select(2);
  for (const std::string& busy : guardThreads()) {
    SCOPED_TRACE(busy);
    occupy(busy);
    const int64_t t0 = h().now();
    const size_t changesBefore = tl().changes().size();
    for (const char* b : {"btnP01", "btnP02", "btnP34", "btnPronunPhon", "btnPronunMore", "btnPronunExam",
                          "btnPhoneHol", "btnPhoneDrill"}) {
      clickOn(b);
      EXPECT_FALSE(canvasNamed(w(), b).onMouseDown(canvasNamed(w(), b), 1, 1)) << b;
    }
    tl().runFor(100);
    // The only change is the stand-in thread's own (none while it sleeps).
    for (size_t k = changesBefore; k < tl().changes().size(); ++k) {
      ADD_FAILURE() << tl().changes()[k].key << " became " << tl().changes()[k].text << " at "
                    << tl().changes()[k].t - t0;
    }
    EXPECT_EQ(w().PronunAudio, "P02.WAV");
    EXPECT_EQ(w().PronunTasto, &w().cnv("btnP02"));
    EXPECT_EQ(runs_[busy], 1);
    ASSERT_TRUE(runUntilIdle(busy, 5000));
  }
}

// The exit button asks only whether the exit sequence runs, and drops its click while the page is closing.
TEST_F(GuardTest, ExitButtonStartsTheExitSequenceBesideAPlayerButNotBesideAClosingThread) {
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  for (const std::string& busy : guardThreads()) {
    SCOPED_TRACE(busy);
    if (busy == "ThrStop2") continue;
    occupy(busy);
    runs_["ThrStop2"] = 0;
    threadNamed(w(), "ThrStop2").setBody([this] { ++runs_["ThrStop2"]; });
    clickOn("btnExit2", 0);
    tl().runFor(10);
    const bool closing = busy == "ThrPhoneOut" || busy == "ThrPhoneOut2";
    EXPECT_EQ(runs_["ThrStop2"], closing ? 0 : 1);
    ASSERT_TRUE(runUntilIdle(busy, 5000));
  }
}

struct WayOut {
  const char* button;
  const char* thread;
  pf::PicturePtr (*bar)();
  const char* next;
  bool soundChosen;
};
void PrintTo(const WayOut& c, std::ostream* os) {
  *os << c.button << (c.soundChosen ? " with" : " without") << " a sound chosen";
}

class WayOutTest : public PronunciationTest, public ::testing::WithParamInterface<WayOut> {};

// The chosen tab lit and the leaving cue; at the first ask after the cue's end the page is cleared, 850 ms of
// frames close it, and the next page's entry thread takes over on the vocabulary page.
TEST_P(WayOutTest, LightsItsTabWaitsForTheCueClearsAndClosesThePageAndHandsOver) {
  const WayOut c = GetParam();
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  if (c.soundChosen) {
    select(2);
    play(options()[1]);
  }
  for (const Option& o : options()) canvasNamed(w(), o.button).Backdrop(o.highlight());
  tl().sample();
  ASSERT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  recordStarts(c.next);
  const int64_t t0 = h().now();
  clickOn(c.button);
  ASSERT_TRUE(runUntilIdle(c.thread, 5000));

  EXPECT_EQ(tl().firstPic("cnvPronunbar", c.bar(), t0), t0);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);  // with the cue; the next page's entry shows it again
  expectSounds(tl(), t0, {{"COMP2.WAV", 0, 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 1u);
  if (c.soundChosen) {
    EXPECT_EQ(tl().firstPic("btnP02", nullptr, t0), t0);
  }
  const int64_t cueEnd = t0 + 600;  // COMP2 lasts 450 ms: asked at 0, 200, 400 and 600
  EXPECT_EQ(tl().firstPic("cnvPronunbar", nullptr, t0), cueEnd);
  for (const Option& o : options()) EXPECT_EQ(tl().firstPic(o.button, nullptr, t0), cueEnd) << o.button;
  EXPECT_FALSE(w().lab("LabPronun").Visible());
  EXPECT_FALSE(w().player("MoviePlayer3").Visible());
  if (c.soundChosen) {
    EXPECT_EQ(tl().first("LabPronun.visible", "0", t0), cueEnd);
    EXPECT_EQ(tl().first("MoviePlayer3.visible", "0", t0), cueEnd);
    EXPECT_NE(w().lab("LabPronun").Text(), "");  // hidden, not emptied
  }
  expectPictures(tl(), cueEnd,
                 {{"cnvPronun", media::PRONU_01, 0},
                  {"cnvPronun", media::PRONU_02, 100},
                  {"cnvPronun", media::PRONU_03, 350},
                  {"cnvPronun", media::PRONU_04, 600},
                  {"cnvPronun", media::PRONU_05, 850}});
  EXPECT_EQ(tl().first("page", "3", t0), cueEnd + 850);
  EXPECT_EQ(starts(c.next), std::vector<int64_t>{cueEnd + 850});
  EXPECT_FALSE(tl().first("pointer", "shown", t0).has_value());
  // The selection is kept until the next opening; its button stays unlit.
  EXPECT_EQ(w().PronunTasto, c.soundChosen ? &w().cnv("btnP02") : nullptr);
  EXPECT_EQ(w().PronunAudio, c.soundChosen ? "P02.WAV" : "");

  // Back on the page: nothing lit, nothing chosen but the last second recording.
  ASSERT_TRUE(openPage());
  for (int n = 1; n <= 34; ++n) EXPECT_FALSE(lit(buttonName(n))) << n;
  for (const Option& o : options()) EXPECT_FALSE(lit(o.button)) << o.button;
  EXPECT_EQ(w().PronunTasto, nullptr);
  EXPECT_EQ(w().PronunImg, nullptr);
  EXPECT_EQ(w().PronunAudio, "");
  EXPECT_EQ(w().PronunAudio2, c.soundChosen ? "P002T.WAV" : "");
  EXPECT_EQ(w().cnv("cnvPronunbar").Backdrop(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, WayOutTest,
                         ::testing::Values(WayOut{"btnPhoneHol", "ThrPhoneOut", media::PRONUNHOL, "ThrHol1", true},
                                           WayOut{"btnPhoneHol", "ThrPhoneOut", media::PRONUNHOL, "ThrHol1", false},
                                           WayOut{"btnPhoneDrill", "ThrPhoneOut2", media::PRONUNDRILL, "ThrDrill1In",
                                                  true},
                                           WayOut{"btnPhoneDrill", "ThrPhoneOut2", media::PRONUNDRILL, "ThrDrill1In",
                                                  false}),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           return std::string(info.param.thread) + (info.param.soundChosen ? "Chosen" : "NoneChosen");
                         });

// The real road to the drill and back: the drill's question builder shows its page, and the drill page's
// pronunciation button brings the page back with nothing chosen.
TEST_F(PronunciationTest, TheDrillButtonLeadsToTheDrillWhosePronunciationButtonLeadsBack) {
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  select(2);
  clickOn("btnPhoneDrill");
  ASSERT_TRUE(runUntilIdle("ThrPhoneOut2", 5000));
  ASSERT_TRUE(tl().runUntil([&] { return isIdle(w(), "ThrDrill1In") && w().MouseCursor() == pf::Cursor::Standard; },
                            30'000));
  const int page = w().PagePanel1().Value();
  ASSERT_TRUE(page == 5 || page == 7) << page;
  const int64_t t0 = h().now();
  clickOn(page == 5 ? "btnDrillPronun" : "btnDrill2Pronun");
  ASSERT_TRUE(tl().runUntil([&] { return !isIdle(w(), "ThrPhoneIn"); }, 10'000));
  ASSERT_TRUE(runUntilIdle("ThrPhoneIn", 5000));
  EXPECT_EQ(w().PagePanel1().Value(), 4);
  EXPECT_EQ(w().cnv("cnvPronun").Backdrop(), media::PRONUNB());
  EXPECT_EQ(tl().of("pointer", t0).back().text, "shown");
  EXPECT_EQ(tl().of("pointer", t0).back().t, h().now());
  EXPECT_EQ(w().PronunTasto, nullptr);
  for (int n = 1; n <= 34; ++n) EXPECT_FALSE(lit(buttonName(n))) << n;
}

struct ExitCase {
  int page;
  int32_t member;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << "page " << c.page << ", member " << c.member; }

class ExitButtonTest : public PronunciationTest, public ::testing::WithParamInterface<ExitCase> {};

// Each member starts the exit sequence, which ends the program; a second click while it runs does nothing.
TEST_P(ExitButtonTest, StartsTheExitSequenceOnceAndTheProgramEnds) {
  const ExitCase c = GetParam();
  ASSERT_TRUE(startAtMenu());
  if (c.page == 4) {
    ASSERT_TRUE(openPage());
  } else {
    w().PagePanel1().Value(c.page);
    tl().sample();
  }
  const int64_t t0 = h().now();
  clickOn("btnExit2", c.member);
  EXPECT_EQ(tl().first("ThrStop2", "running", t0), t0);
  tl().runFor(300);
  clickOn("btnExit2", c.member);
  const auto quit = tl().runUntilQuit();
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(*quit, t0 + 600 + 10'700);
  expectSounds(tl(), t0, {{"COMP2.WAV", 0, 50}});
  EXPECT_EQ(tl().of("sound COMP2.WAV", t0).size(), 1u);
  int starts = 0;
  for (const Change& ch : tl().of("ThrStop2", t0)) starts += ch.text == "running";
  EXPECT_EQ(starts, 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, ExitButtonTest,
                         ::testing::Values(ExitCase{4, 0}, ExitCase{5, 1}, ExitCase{7, 2}, ExitCase{6, 3}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                           return "Page" + std::to_string(info.param.page);
                         });

}  // namespace
}  // namespace talvore::testing
