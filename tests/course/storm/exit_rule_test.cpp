// The one exit rule of the course: once an exit sequence runs, no click but the logo's starts anything; and an
// exit click while a passage from one page to another runs is dropped, like a click that fails its idle guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course/storm/hot_spots.h"
#include "shell/main_window.h"
#include "support/scenario.h"

namespace talvore::testing::storm {
namespace {

// Every thread that ends by handing the learner to another page.
const std::vector<std::string> kPassages = {
    "ThrStart",     "ThrMain2",      "ThrCredits",      "ThrHolOut",    "ThrPhoneOut",  "ThrPhoneOut2", "ThrRight",
    "ThrWrong",     "ThrDrill1Reload", "ThrDrill1Out",  "ThrDrill1Out1", "ThrRight1",   "ThrWrong1",    "ThrDrill2Reload",
    "ThrDrill2Out", "ThrDrill2Out1", "ThrScoreOut",     "ThrScoreOut1", "ThrScoreOut2"};
// Threads that stay on their page (a page's entry, an item, a recording, a video): the exit acts beside them.
const std::vector<std::string> kStayOnThePage = {
    "ThrMain1",        "ThrHol1",         "ThrHolNext",      "ThrHolPrev",  "ThrHolMore",     "ThrHolIllu",
    "ThrHolTutor",     "ThrPhoneIn",      "ThrPhonePlayer1", "ThrPhonePlayer2", "ThrPhonePlayer3", "ThrPhonePlayer4",
    "ThrDrill1In",     "ThrSplay",        "ThrDrill2Repeat", "ThrScoreIn"};

class ExitRuleTest : public ScenarioTest {
 protected:
  void watch(Timeline& tl) override {
    for (const char* t : {"ThrStop", "ThrStop2", "ThrMain2", "ThrHolOut", "ThrHol1"}) tl.watchThread(t);
  }

  // Puts a stand-in body into the thread that only sleeps `ms`, and starts it.
  void occupy(const std::string& thread, int ms) {
    pf::Thread& t = threadNamed(w(), thread);
    t.setBody([&t, ms] { t.Sleep(ms); });
    t.Run();
    tl().runFor(1);
    ASSERT_FALSE(isIdle(w(), thread)) << thread;
  }

  // Makes a click at some point reach the control: its page shown, it and its parents visible and enabled, and
  // whatever lies on top of its middle hidden.
  Point expose(pf::Control& c) {
    w().PagePanel1().Value(c.page());
    for (pf::Control* p = &c; p; p = p->parent()) p->Visible(true);
    c.Enabled(true);
    if (std::optional<Point> p = reachablePoint(w(), c)) return *p;
    const Point mid{c.Left() + c.Width() / 2, c.Top() + c.Height() / 2};
    bool above = false;
    for (const auto& other : w().controls()) {
      if (other.get() == &c) {
        above = true;
      } else if (above && other->rect().contains(mid.x, mid.y)) {
        other->Visible(false);
      }
    }
    EXPECT_EQ(w().hitTest(mid.x, mid.y), &c) << c.Name();
    return mid;
  }

  std::vector<int> threadStates() {
    std::vector<int> s;
    for (const auto& t : w().threads()) s.push_back(t->State());
    return s;
  }
};

// ---- The exit and a category at once (the menu's passage) -------------------------------------------------------

class ExitThenCategory : public ExitRuleTest, public ::testing::WithParamInterface<int> {};

// The category clicked right after the exit, while the menu is still shown, is dropped: the program ends through
// the exit page as if it had not been clicked.
TEST_P(ExitThenCategory, TheCategoryIsDroppedAndTheExitPageStaysToTheEnd) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  tl().runFor(500);
  const int64_t t0 = h().now();
  clickOn(w().cnv("btnExit", 0));
  tl().runFor(GetParam());
  clickOn(w().cnv("btnFood", 1));
  const auto quit = tl().runUntilQuit();
  EXPECT_EQ(quit, t0 + 10'600);
  EXPECT_EQ(h().loop().exitStatus(), 0);
  EXPECT_FALSE(tl().first("ThrMain2", "running", t0).has_value());
  EXPECT_FALSE(tl().first("sound COMP1.WAV", "50", t0).has_value());
  EXPECT_EQ(w().cat, 0);
  const std::vector<Change> pages = tl().of("page", t0);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].text, "2");
  EXPECT_EQ(pages[0].t, t0 + 100);
}

INSTANTIATE_TEST_SUITE_P(MsAfterTheExit, ExitThenCategory, ::testing::Values(0, 50, 99));

class CategoryThenExit : public ExitRuleTest, public ::testing::WithParamInterface<int> {};

// The exit clicked while the menu's passage keeps the menu shown is dropped: the passage goes through the exit page
// to the vocabulary page, which then waits for the learner, and the program goes on.
TEST_P(CategoryThenExit, TheExitIsDroppedAndTheVocabularyPageComes) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  tl().runFor(500);
  const int64_t t0 = h().now();
  clickOn(w().cnv("btnFood", 1));
  tl().runFor(GetParam());
  clickOn(w().cnv("btnExit", 0));
  ASSERT_TRUE(tl().runUntil([this] { return isIdle(w(), "ThrMain2") && isIdle(w(), "ThrHol1"); }, 60'000));
  tl().runFor(12'000);
  EXPECT_FALSE(h().loop().quitting());
  EXPECT_FALSE(tl().first("ThrStop", "running", t0).has_value());
  EXPECT_FALSE(tl().first("sound RECON05.WAV", "50", t0).has_value());
  EXPECT_FALSE(tl().first("sound MUSIC.WAV", "100", t0).has_value());
  expectSounds(tl(), t0, {{"COMP1.WAV", 0, 50}});
  EXPECT_EQ(tl().first("page", "2", t0), t0 + 1400);
  EXPECT_EQ(tl().first("page", "3", t0), t0 + 1800);
  std::vector<int64_t> entries;
  for (const Change& ch : tl().of("ThrHol1", t0)) {
    if (ch.text == "running") entries.push_back(ch.t);
  }
  EXPECT_EQ(entries, std::vector<int64_t>{t0 + 1800});
  EXPECT_EQ(w().PagePanel1().Value(), 3);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  // Once the passage is over the exit button acts again.
  clickOn(w().cnv("btnExit", 1));
  EXPECT_EQ(tl().runUntilQuit(), h().now() + 10'600);
}

INSTANTIATE_TEST_SUITE_P(MsAfterTheCategory, CategoryThenExit, ::testing::Values(0, 100, 500, 1399));

// ---- Once an exit sequence runs -----------------------------------------------------------------------------------

class WhileAnExitRuns : public ExitRuleTest, public ::testing::WithParamInterface<const char*> {};

// Every hot spot of the control table, on its page: its click starts no thread, plays no sound and shows no other
// page. The logo's shield still ends the program at once.
TEST_P(WhileAnExitRuns, NoClickButTheLogosStartsAnything) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  occupy(GetParam(), 600'000);
  HotSpot logo{nullptr, nullptr};
  for (const HotSpot& s : hotSpots(w())) {
    if (s.spec->name == "cnvMoviePlayer1") {
      logo = s;
      continue;
    }
    SCOPED_TRACE(s.label());
    const Point p = expose(*s.control);
    const std::vector<int> before = threadStates();
    const size_t sounds = h().soundLog().size();
    const int page = w().PagePanel1().Value();
    tl().click(p.x, p.y);
    tl().runFor(10);
    EXPECT_EQ(threadStates(), before);
    EXPECT_EQ(h().soundLog().size(), sounds);
    EXPECT_EQ(w().PagePanel1().Value(), page);
    EXPECT_FALSE(h().loop().quitting());
  }
  ASSERT_NE(logo.control, nullptr);
  const Point p = expose(*logo.control);
  tl().click(p.x, p.y);
  EXPECT_TRUE(h().loop().quitting());
  EXPECT_EQ(h().loop().exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Exit, WhileAnExitRuns, ::testing::Values("ThrStop", "ThrStop2"));

// ---- An exit click during a passage --------------------------------------------------------------------------------

struct ExitMember {
  const char* name;
  int index;
  const char* sequence;
};
void PrintTo(const ExitMember& m, std::ostream* os) { *os << m.name << "(" << m.index << ")"; }

class ExitButton : public ExitRuleTest, public ::testing::WithParamInterface<ExitMember> {};

// While a passage runs the exit button does nothing; once it has ended, the button starts its exit sequence. Beside
// a thread that stays on its page (an item, a recording, a video, a page's entry) the button acts at once.
TEST_P(ExitButton, WaitsForEveryPassageButNotForWhatStaysOnThePage) {
  const ExitMember m = GetParam();
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  recordStarts(m.sequence);
  pf::Control& button = controlNamed(w(), m.name, m.index);
  auto check = [&](const std::string& busy, bool passage) {
    SCOPED_TRACE(busy);
    occupy(busy, 1000);
    const size_t runs = starts(m.sequence).size();
    const Point p = expose(button);
    tl().click(p.x, p.y);
    tl().runFor(10);
    EXPECT_EQ(starts(m.sequence).size(), runs + (passage ? 0 : 1));
    ASSERT_TRUE(runUntilIdle(busy, 5000));
    if (passage) {
      tl().click(p.x, p.y);
      tl().runFor(10);
      EXPECT_EQ(starts(m.sequence).size(), runs + 1);
    }
  };
  for (const std::string& t : kPassages) check(t, true);
  for (const std::string& t : kStayOnThePage) check(t, false);
}

INSTANTIATE_TEST_SUITE_P(Members, ExitButton,
                         ::testing::Values(ExitMember{"btnExit", 0, "ThrStop"}, ExitMember{"btnExit", 1, "ThrStop"},
                                           ExitMember{"btnExit2", 0, "ThrStop2"},
                                           ExitMember{"btnExit2", 1, "ThrStop2"},
                                           ExitMember{"btnExit2", 2, "ThrStop2"},
                                           ExitMember{"btnExit2", 3, "ThrStop2"}),
                         [](const ::testing::TestParamInfo<ExitMember>& info) {
                           return std::string(info.param.name) + std::to_string(info.param.index);
                         });

}  // namespace
}  // namespace talvore::testing::storm
