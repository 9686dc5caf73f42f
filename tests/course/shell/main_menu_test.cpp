// The main menu: its opening, the eight category hot spots and the passage to the vocabulary page.
#include <gtest/gtest.h>

#include "course/shell/shell_scenario.h"

namespace talvore::testing::screens {
namespace {

struct CategoryCase {
  const char* hotSpot;
  const char* overlay;
  const char* otherOverlay;
  pf::PicturePtr (*highlight)();
  int cat;
};

const CategoryCase kCategories[] = {
    {"btnPhrases", "btnOverPhrases", "btnOverCommands", media::HPHRASES, 1},
    {"btnMyts", "btnOverPhrases", "btnOverCommands", media::HMYTHS, 2},
    {"btnCurses", "btnOverPhrases", "btnOverCommands", media::HCURSES, 3},
    {"btnHol", "btnOverPhrases", "btnOverCommands", media::HHOL, 4},
    {"btnCommands", "btnOverCommands", "btnOverPhrases", media::HCOMMANDS, 5},
    {"btnFood", "btnOverCommands", "btnOverPhrases", media::HFOOD, 6},
    {"btnWepons", "btnOverCommands", "btnOverPhrases", media::HWEAPONS, 7},
    {"btnRituals", "btnOverCommands", "btnOverPhrases", media::HRITUALS, 8},
};

class MainMenuTest : public ScreenTest {
 protected:
  // Every member of a hot spot's control set, or the single hot spot.
  std::vector<pf::Control*> members(const char* name) {
    std::vector<pf::Control*> out;
    for (const auto& c : w().controls()) {
      if (c->Name() == name) out.push_back(c.get());
    }
    return out;
  }

  // Runs the passage that a click at `t0` started, to its hand-over.
  void runPassage() {
    ASSERT_TRUE(tl().runUntil([this] { return w().thr("ThrMain2").State() == pf::Thread::kNotRunning; }, 5000));
  }

  // Back to the menu the way the vocabulary page's closing thread goes, then a pause before the next choice.
  void backToMenu() {
    w().thr("ThrMain1").Run();
    ASSERT_TRUE(runToMenu());
    tl().runFor(500);
  }

  // The vocabulary page as its entry thread leaves it, so that the passage's first frame shows as a change.
  void vocabularyPageAsLeft() { w().cnv("cnvHol").Backdrop(media::HOLB()); }

  // The passage from a click at t0: 1.4 s of menu with the choice lit, 0.4 s of exit page, then the vocabulary
  // page on its first frame and its entry thread started.
  void expectPassage(int64_t t0, const CategoryCase& c) {
    EXPECT_EQ(tl().firstPic("cnvHolbar", nullptr, t0), t0 + 1300);
    EXPECT_EQ(tl().first("page", "2", t0), t0 + 1400);
    EXPECT_EQ(tl().first(std::string(c.overlay) + ".visible", "0", t0), t0 + 1400);
    expectPictures(tl(), t0,
                   {{"cnvExit", media::MAIN_01, 1400},
                    {"cnvExit", media::MAIN_02, 1500},
                    {"cnvExit", media::MAIN_03, 1600},
                    {"cnvExit", media::MAIN_04, 1700},
                    {"cnvHol", media::HOL_04, 1800}});
    EXPECT_EQ(tl().first("page", "3", t0), t0 + 1800);
    ASSERT_FALSE(hol1Starts_.empty());
    EXPECT_EQ(hol1Starts_.back(), t0 + 1800);
    // The only cue is COMP1, at the click, and the pointer goes at once.
    auto sounds = tl().sounds(t0);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].key, "sound COMP1.WAV");
    EXPECT_EQ(sounds[0].t, t0);
    EXPECT_EQ(sounds[0].text, "50");
    EXPECT_EQ(tl().at("pointer", t0)->text, "hidden");
    EXPECT_EQ(tl().of("pointer", t0 + 1).size(), 0u);
  }
};

TEST_F(MainMenuTest, EveryMemberOfEveryHotSpotLightsItsGroupSetsCatAndPassesToTheVocabularyPage) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  tl().runFor(500);
  recordVocabularyEntry();
  for (const CategoryCase& c : kCategories) {
    auto set = members(c.hotSpot);
    ASSERT_FALSE(set.empty()) << c.hotSpot;
    for (pf::Control* member : set) {
      SCOPED_TRACE(std::string(c.hotSpot) + "[" + std::to_string(member->Index()) + "]");
      // A tab left lit on the vocabulary page's bar is cleared by the passage.
      w().cnv("cnvHolbar").Backdrop(media::drill());
      vocabularyPageAsLeft();
      const int64_t t0 = h().now();
      clickOn(*member);
      auto& overlay = static_cast<pf::Canvas&>(*w().controlNamed(c.overlay));
      EXPECT_TRUE(overlay.Visible());
      EXPECT_EQ(overlay.Backdrop(), c.highlight());
      EXPECT_FALSE(w().controlNamed(c.otherOverlay)->Visible());
      EXPECT_EQ(w().cat, c.cat);
      runPassage();
      expectPassage(t0, c);
      EXPECT_FALSE(tl().first(std::string(c.otherOverlay) + ".visible", "1", t0).has_value());
      // The menu opens again from MAIN_03 over the MAINB it kept, with both overlays hidden.
      const int64_t back = h().now();
      backToMenu();
      EXPECT_EQ(tl().first("page", "1", back), back);
      expectPictures(tl(), back, menuOpeningFrames());
      EXPECT_FALSE(w().cnv("btnOverPhrases").Visible());
      EXPECT_FALSE(w().cnv("btnOverCommands").Visible());
    }
  }
  EXPECT_EQ(hol1Starts_.size(), 24u);
}

struct SecondClick {
  const char* hotSpot;
  int afterMs;
};

// A passage is running: any category click while the menu is still shown is dropped, whatever its group.
TEST_F(MainMenuTest, SecondClickDuringThePassageIsDropped) {
  const SecondClick kCases[] = {{"btnCurses", 0}, {"btnMyts", 700}, {"btnRituals", 700}, {"btnHol", 1350},
                                {"btnCommands", 1390}};
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  tl().runFor(500);
  recordVocabularyEntry();
  for (const SecondClick& second : kCases) {
    SCOPED_TRACE(std::string(second.hotSpot) + " after " + std::to_string(second.afterMs) + " ms");
    const size_t started = hol1Starts_.size();
    w().cnv("cnvHolbar").Backdrop(media::drill());
    vocabularyPageAsLeft();
    const int64_t t0 = h().now();
    clickOn(*members("btnPhrases")[0]);
    tl().runFor(second.afterMs);
    clickOn(*members(second.hotSpot)[0]);
    EXPECT_EQ(w().cat, 1);
    EXPECT_EQ(w().cnv("btnOverPhrases").Backdrop(), media::HPHRASES());
    EXPECT_FALSE(w().cnv("btnOverCommands").Visible());
    runPassage();
    expectPassage(t0, kCategories[0]);
    EXPECT_EQ(hol1Starts_.size(), started + 1);
    backToMenu();
  }
}

// The pointer is hidden while the menu opens, but clicks still arrive: the passage starts at once and the
// opening goes on to its last frame, showing the pointer while the passage runs.
TEST_F(MainMenuTest, ChoiceDuringTheMenuOpeningStartsThePassageAtOnce) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(tl().runUntil([this] { return w().PagePanel1().Value() == 1; }));
  const int64_t menu = h().now();
  recordVocabularyEntry();
  tl().runFor(100);
  const int64_t t0 = h().now();
  clickOn(*members("btnFood")[2]);
  EXPECT_EQ(w().cat, 6);
  runPassage();
  expectPictures(tl(), menu, menuOpeningFrames());
  EXPECT_EQ(tl().first("pointer", "shown", menu), menu + kMenuOpeningMs);
  EXPECT_EQ(tl().first("page", "2", t0), t0 + 1400);
  EXPECT_EQ(tl().first("page", "3", t0), t0 + 1800);
  EXPECT_EQ(hol1Starts_, std::vector<int64_t>{t0 + 1800});
}

}  // namespace
}  // namespace talvore::testing::screens
