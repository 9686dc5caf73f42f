// The exit sequences, the click on the logo that ends the program at once, and the whole road without a disc.
#include <gtest/gtest.h>

#include "course/shell/shell_scenario.h"

namespace talvore::testing::screens {
namespace {

class ExitTest : public ScreenTest {
 protected:
  void reachMenu() {
    ASSERT_TRUE(runToMenu());
    tl().runFor(500);
  }
  // From the menu through a category's passage to the vocabulary page.
  void reachVocabularyPage() {
    reachMenu();
    recordVocabularyEntry();
    clickOn(w().cnv("btnWepons", 1));
    ASSERT_TRUE(tl().runUntil([this] { return w().thr("ThrMain2").State() == pf::Thread::kNotRunning; }, 5000));
    ASSERT_EQ(w().PagePanel1().Value(), 3);
  }

  bool logoExpected() const { return content_ == Content::Own || content_ == Content::Demo; }

  // The common ending from `start` (when cnvExit gets MAIN_01): frames, the logo video with the music, and the
  // end of the program 10.5 s later.
  void expectExitPage(int64_t start, std::optional<int64_t> quitAt) {
    EXPECT_EQ(tl().first("btnOverPhrases.visible", "0", start).value_or(start), start);
    EXPECT_FALSE(w().cnv("btnOverPhrases").Visible());
    EXPECT_FALSE(w().cnv("btnOverCommands").Visible());
    const int64_t video = start + 500;
    EXPECT_EQ(tl().first("MoviePlayer1.visible", "1", start), video);
    EXPECT_EQ(tl().at("MoviePlayer1.border", video)->text, "0");
    if (logoExpected()) {
      EXPECT_EQ(tl().first("MoviePlayer1.movie", "1", start), video);
      EXPECT_EQ(tl().first("MoviePlayer1.playing", "1", start), video);
    } else {
      EXPECT_FALSE(tl().first("MoviePlayer1.movie", "1", start).has_value());
    }
    ASSERT_TRUE(quitAt.has_value());
    EXPECT_EQ(*quitAt, start + 10'500);
    EXPECT_EQ(h().loop().exitStatus(), 0);
    // The player was closed before the end.
    EXPECT_EQ(w().player("MoviePlayer1").Movie(), nullptr);
    // The pointer never comes back.
    EXPECT_FALSE(tl().first("pointer", "shown", start).has_value());
    EXPECT_FALSE(h().backend().cursorVisible());
    if (!hasResources(content_)) {
      EXPECT_TRUE(tl().sounds(start).empty());
      return;
    }
    expectPictures(tl(), start,
                   {{"cnvExit", media::MAIN_01, 0},
                    {"cnvExit", media::MAIN_02, 100},
                    {"cnvExit", media::MAIN_03, 200},
                    {"cnvExit", media::MAIN_04, 300},
                    {"cnvExit", media::WHITE, 400}});
    // The music plays whether or not the video opened.
    expectSounds(tl(), start, {{"MUSIC.WAV", 500, 100}});
  }
};

struct StopCase {
  Content content;
  bool fromVocabularyPage;
};
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << contentName(c.content) << (c.fromVocabularyPage ? " from the vocabulary page" : " from the menu");
}

class ThrStopTest : public ExitTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ThrStopTest, QuitsTenPointSixSecondsAfterTheClickAndASecondClickDoesNothing) {
  const StopCase c = GetParam();
  if (!startOn(c.content)) GTEST_SKIP() << "demo content not built";
  if (c.fromVocabularyPage) {
    reachVocabularyPage();
  } else {
    reachMenu();
  }
  // A tutor video and a pronunciation video shown: only the vocabulary page's player is hidden.
  w().player("MoviePlayer2").Visible(true);
  w().player("MoviePlayer3").Visible(true);
  tl().sample();
  pf::Canvas& exit = w().cnv("btnExit", c.fromVocabularyPage ? 1 : 0);
  const int64_t t0 = h().now();
  clickOn(exit);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Invisible);
  EXPECT_FALSE(w().player("MoviePlayer2").Visible());
  EXPECT_FALSE(w().player("MoviePlayer1").Visible());
  // The page is still shown for 100 ms: a second click is dropped.
  tl().runFor(50);
  clickOn(exit);
  const auto quit = tl().runUntilQuit();

  EXPECT_EQ(tl().first("page", "2", t0), t0 + 100);
  EXPECT_EQ(tl().at("page", t0 + 99)->text, c.fromVocabularyPage ? "3" : "1");
  EXPECT_TRUE(w().player("MoviePlayer3").Visible());
  expectExitPage(t0 + 100, quit);
  EXPECT_EQ(*quit, t0 + 10'600);
  if (hasResources(c.content)) {
    expectSounds(tl(), t0, {{"RECON05.WAV", 100, 50}});
    EXPECT_EQ(tl().sounds(t0).size(), 2u);  // RECON05 and MUSIC, once each
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrStopTest,
                         ::testing::Values(StopCase{Content::Own, false}, StopCase{Content::Own, true},
                                           StopCase{Content::NoLogo, false}, StopCase{Content::NoDisc, true},
                                           StopCase{Content::Bare, false}, StopCase{Content::Bare, true},
                                           StopCase{Content::Demo, true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return contentName(info.param.content) +
                                  (info.param.fromVocabularyPage ? "FromVocabularyPage" : "FromMenu");
                         });

struct Stop2Case {
  Content content;
  int page;  // pronunciation 4, drill 1 5, score 6, drill 2 7
  bool soundButtonSelected;
};
void PrintTo(const Stop2Case& c, std::ostream* os) {
  *os << contentName(c.content) << " page " << c.page << (c.soundButtonSelected ? " with" : " without")
      << " a selected sound button";
}

class ThrStop2Test : public ExitTest, public ::testing::WithParamInterface<Stop2Case> {};

// The inner pages' exit: the leaving cue, then the pronunciation page cleared and closed behind the page being
// left, then the exit page; 10.7 s from the end of the cue's wait to the end.
TEST_P(ThrStop2Test, ClearsThePronunciationPageThenQuits10700msAfterTheCue) {
  const Stop2Case c = GetParam();
  ASSERT_TRUE(startOn(c.content));
  reachMenu();
  // The page being left, as its lessons leave it.
  auto lit = [] { return pf::NewPicture(4, 4, 32); };
  w().PagePanel1().Value(c.page);
  for (pf::Canvas* c : {&w().cnv("cnvPronunbar"), &w().cnv("btnPronunPhon"), &w().cnv("btnPronunMore"),
                        &w().cnv("btnPronunExam"), &w().cnv("btnP07"), &w().cnv("cnvPhonebar")}) {
    c->Backdrop(lit());
  }
  w().PronunTasto = c.soundButtonSelected ? &w().cnv("btnP07") : nullptr;
  w().lab("LabPronun").Text("ts\r(as in cats)");
  w().lab("LabPronun").Visible(true);
  for (pf::MoviePlayer* p : {&w().player("MoviePlayer2"), &w().player("MoviePlayer3"), &w().player("MoviePlayer4")}) {
    p->Visible(true);
  }
  // What the menu's passage leaves on the exit page.
  w().cnv("cnvExit").Backdrop(media::MAIN_04());
  tl().sample();

  const int64_t t0 = h().now();
  w().thr("ThrStop2").Run();
  const auto quit = tl().runUntilQuit();

  // The cue at once, the bar cleared and the pointer hidden; the wait asks every 200 ms.
  EXPECT_EQ(tl().firstPic("cnvPronunbar", nullptr, t0), t0);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  const int64_t cueEnd = t0 + (hasResources(c.content) ? (soundMs("COMP2") + 199) / 200 * 200 : 0);
  for (const char* name : {"btnPronunPhon", "btnPronunMore", "btnPronunExam", "cnvPhonebar"}) {
    EXPECT_EQ(tl().firstPic(name, nullptr, t0), cueEnd) << name;
  }
  if (c.soundButtonSelected) {
    EXPECT_EQ(tl().firstPic("btnP07", nullptr, t0), cueEnd);
    EXPECT_EQ(w().PronunTasto, &w().cnv("btnP07"));
  } else {
    EXPECT_NE(w().cnv("btnP07").Backdrop(), nullptr);
  }
  for (const char* key : {"LabPronun.visible", "MoviePlayer3.visible", "MoviePlayer4.visible"}) {
    EXPECT_EQ(tl().first(key, "0", t0), cueEnd) << key;
  }
  EXPECT_EQ(w().lab("LabPronun").Text(), "ts\r(as in cats)");
  EXPECT_TRUE(w().player("MoviePlayer2").Visible());

  // The page being left stays 150 ms more; the exit page first shows what cnvExit kept, for 50 ms.
  EXPECT_EQ(tl().at("page", cueEnd + 149)->text, std::to_string(c.page));
  EXPECT_EQ(tl().first("page", "2", t0), cueEnd + 150);
  if (hasResources(c.content)) {
    expectSounds(tl(), t0, {{"COMP2.WAV", 0, 50}});
    expectPictures(tl(), cueEnd,
                   {{"cnvPronun", media::PRONU_02, 0},
                    {"cnvPronun", media::PRONU_03, 50},
                    {"cnvPronun", media::PRONU_04, 100},
                    {"cnvPronun", media::PRONU_05, 150}});
    EXPECT_EQ(tl().at("cnvExit", cueEnd + 199)->pic, media::MAIN_04());
  }
  expectExitPage(cueEnd + 200, quit);
  EXPECT_EQ(*quit, cueEnd + 10'700);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrStop2Test,
                         ::testing::Values(Stop2Case{Content::Own, 4, true}, Stop2Case{Content::Own, 5, false},
                                           Stop2Case{Content::Own, 6, true}, Stop2Case{Content::NoLogo, 7, false},
                                           Stop2Case{Content::Bare, 4, true}),
                         [](const ::testing::TestParamInfo<Stop2Case>& info) {
                           return contentName(info.param.content) + "Page" + std::to_string(info.param.page) +
                                  (info.param.soundButtonSelected ? "Selected" : "NoneSelected");
                         });

struct LogoClick {
  const char* name;
  bool afterCategory;  // the menu's passage instead of the exit sequence
  int afterMs;         // from the click that started the sequence
  int x, y;
  bool quits;
};
void PrintTo(const LogoClick& c, std::ostream* os) { *os << c.name; }

class LogoClickTest : public ExitTest, public ::testing::WithParamInterface<LogoClick> {};

// A click on the logo's rectangle of the exit page ends the program at that moment, whoever shows the page.
TEST_P(LogoClickTest, ClickOnTheLogoAreaQuitsAtOnce) {
  const LogoClick k = GetParam();
  ASSERT_TRUE(startOn(Content::Own));
  reachMenu();
  recordVocabularyEntry();
  const int64_t t0 = h().now();
  if (k.afterCategory) {
    clickOn(w().cnv("btnCommands", 2));
  } else {
    clickOn(w().cnv("btnExit", 0));
  }
  tl().runFor(k.afterMs);
  ASSERT_EQ(w().PagePanel1().Value(), 2);
  tl().click(k.x, k.y);
  EXPECT_EQ(h().loop().quitting(), k.quits);
  const auto quit = tl().runUntilQuit();
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(*quit, k.quits ? t0 + k.afterMs : t0 + 10'600);
  EXPECT_EQ(tl().first("sound MUSIC.WAV", "100", t0).has_value(), !k.afterCategory && k.afterMs > 600);
  if (k.afterCategory) {
    EXPECT_TRUE(hol1Starts_.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogoClickTest,
                         ::testing::Values(LogoClick{"DuringTheExitFramesBeforeTheVideo", false, 300, 161, 121, true},
                                           LogoClick{"DuringTheLogoVideo", false, 3000, 479, 359, true},
                                           LogoClick{"DuringTheMenusPassage", true, 1500, 320, 240, true},
                                           LogoClick{"BesideTheLogo", false, 3000, 159, 240, false}),
                         [](const ::testing::TestParamInfo<LogoClick>& info) { return info.param.name; });

class WholeRoadTest : public ExitTest, public ::testing::WithParamInterface<Content> {};

// Without a content disc: the opening with empty labels, the menu, the credits with blank slides, a category,
// the vocabulary page and the exit, all at their usual times, and a clean end.
TEST_P(WholeRoadTest, EveryScreenKeepsItsTimingWithoutADisc) {
  ASSERT_TRUE(startOn(GetParam()));
  ASSERT_TRUE(runToMenu());
  EXPECT_EQ(tl().first("page", "1"), 15'700);
  EXPECT_EQ(tl().first("pointer", "shown"), 15'700 + kMenuOpeningMs);
  EXPECT_EQ(w().lab("Label1").Text(), "");
  EXPECT_EQ(w().lab("Label2").Text(), "");
  tl().runFor(1000);

  int64_t t0 = h().now();
  clickOn(w().cnv("btnCredits"));
  ASSERT_TRUE(tl().runUntil([this] { return w().thr("ThrCredits").State() == pf::Thread::kNotRunning; }, 40'000));
  EXPECT_EQ(tl().of("CnvCredits", t0).size(), 13u);
  EXPECT_EQ(tl().first("page", "1", t0), t0 + kCreditsMs);
  ASSERT_TRUE(runToMenu());
  tl().runFor(1000);

  t0 = h().now();
  clickOn(w().cnv("btnCurses", 1));
  EXPECT_EQ(w().cat, 3);
  ASSERT_TRUE(tl().runUntil([this] { return w().PagePanel1().Value() == 3; }, 5000));
  EXPECT_EQ(h().now(), t0 + 1800);
  tl().runFor(3000);

  t0 = h().now();
  clickOn(w().cnv("btnExit", 1));
  EXPECT_EQ(tl().runUntilQuit(), t0 + 10'600);
  EXPECT_EQ(h().loop().exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Content, WholeRoadTest, ::testing::Values(Content::NoDisc, Content::Bare), printContent);

}  // namespace
}  // namespace talvore::testing::screens
