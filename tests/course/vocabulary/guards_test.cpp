// The guards of the page's buttons: which clicks act while a sequence of the page runs.
#include <gtest/gtest.h>

#include <ostream>

#include "course/vocabulary/vocabulary_scenario.h"

namespace talvore::testing::vocabulary {
namespace {

// The page's buttons, each with the thread it starts.
struct Button {
  const char* control;
  const char* thread;
};
const Button kButtons[] = {
    {"btnHolNext", "ThrHolNext"},     {"btnHolPrev", "ThrHolPrev"},   {"btnIllustration", "ThrHolIllu"},
    {"btnTutor", "ThrHolTutor"},      {"btnmore", "ThrHolMore"},      {"btnCategory", "ThrHolOut"},
    {"btnHolPhone", "ThrHolOut"},     {"cnvMoviePlayer2", nullptr},
};
const char* const kPageThreads[] = {"ThrHol1",     "ThrHolNext", "ThrHolPrev", "ThrHolIllu",
                                    "ThrHolTutor", "ThrHolMore", "ThrHolOut"};

// What a dropped click must leave as it was.
struct PageState {
  std::vector<int> threads;
  int32_t i, menubarvar;
  pf::PicturePtr prev, category, bar, more;
  size_t sounds;
  bool operator==(const PageState&) const = default;
};

struct Running {
  const char* button;  // starts the sequence that runs while the other buttons are clicked
  int clickAtMs;       // when, counted from its start
};
void PrintTo(const Running& r, std::ostream* os) { *os << "while " << r.button << " runs"; }

class GuardTest : public VocabularyTest, public ::testing::WithParamInterface<Running> {
 protected:
  PageState state() {
    PageState s;
    for (const char* t : kPageThreads) s.threads.push_back(threadNamed(w(), t).State());
    s.i = w().i;
    s.menubarvar = w().menubarvar;
    s.prev = w().cnv("btnHolPrev").Backdrop();
    s.category = w().cnv("btnCategory").Backdrop();
    s.bar = w().cnv("cnvHolbar").Backdrop();
    s.more = w().cnv("btnmore").Backdrop();
    s.sounds = h().soundLog().size();
    return s;
  }
};

// Every click on the page while one of its five item sequences runs, or while it is being left, is dropped: no
// light, no sound, no thread, no change of the position or the destination.
TEST_P(GuardTest, EveryButtonRefusesTheClick) {
  const Running& r = GetParam();
  ASSERT_TRUE(openPage(1));
  tl().runFor(500);
  const int64_t t0 = h().now();
  clickOn(r.button);
  tl().runFor(r.clickAtMs);
  for (const Button& b : kButtons) {
    SCOPED_TRACE(b.control);
    const PageState before = state();
    clickOn(b.control);
    EXPECT_EQ(state(), before);
  }
  ASSERT_TRUE(tl().runUntil([this] { return pageIdle(); }));
  // The running sequence went on to its end, alone.
  for (const Button& b : kButtons) {
    if (b.thread && std::string(b.control) != r.button && std::string(b.thread) != "ThrHolOut") {
      EXPECT_FALSE(tl().first(b.thread, "running", t0).has_value()) << b.thread;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WhileASequenceRuns, GuardTest,
                         ::testing::Values(Running{"btnHolNext", 300}, Running{"btnHolNext", 2405},
                                           Running{"btnHolPrev", 1500}, Running{"btnIllustration", 100},
                                           Running{"btnTutor", 500}, Running{"btnmore", 200},
                                           Running{"btnCategory", 300}, Running{"btnHolPhone", 900}),
                         [](const ::testing::TestParamInfo<Running>& info) {
                           return std::string(info.param.button) + "At" + std::to_string(info.param.clickAtMs);
                         });

// While the page opens: the item buttons act at once, beside the entry; the ways out wait until it has ended,
// so that the entry never fills a page that is being closed.
TEST_F(VocabularyTest, DuringTheEntryTheItemButtonsActAndTheWaysOutDoNot) {
  struct Case {
    const char* control;
    const char* thread;
    bool acts;
  };
  const Case kCases[] = {{"btnHolNext", "ThrHolNext", true},     {"btnHolPrev", "ThrHolPrev", true},
                         {"btnIllustration", "ThrHolIllu", true}, {"btnTutor", "ThrHolTutor", true},
                         {"btnmore", "ThrHolMore", true},         {"btnCategory", "ThrHolOut", false},
                         {"btnHolPhone", "ThrHolOut", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(startOn(Content::Own));
    ASSERT_TRUE(runToMenu());
    clickOn("btnPhrases", 0);
    ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrHol1"); }));
    // On the first visit Next and Previous show from the entry's 1000 ms on; the others are there throughout.
    tl().runFor(kEntryRecordingMs + 100);
    ASSERT_FALSE(isIdle(w(), "ThrHol1"));
    const int64_t t0 = h().now();
    clickOn(c.control);
    EXPECT_EQ(tl().first(c.thread, "running", t0).has_value(), c.acts);
    if (!c.acts) {
      EXPECT_EQ(w().cnv("btnCategory").Backdrop(), nullptr);
      EXPECT_EQ(w().cnv("cnvHolbar").Backdrop(), nullptr);
      EXPECT_EQ(w().menubarvar, 0);
      EXPECT_TRUE(tl().sounds(t0).empty());
    }
    ASSERT_TRUE(tl().runUntil([this] { return pageIdle(); }));
    EXPECT_EQ(w().PagePanel1().Value(), 3);
    TearDown();
  }
}

// Once the entry has ended, the way out that was refused during it acts.
TEST_F(VocabularyTest, TheWaysOutActOnceTheEntryHasEnded) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  clickOn("btnPhrases", 0);
  ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrHol1"); }));
  tl().runFor(1100);
  clickOn("btnCategory");
  EXPECT_TRUE(isIdle(w(), "ThrHolOut"));
  ASSERT_TRUE(runUntilIdle("ThrHol1"));
  clickOn("btnCategory");
  EXPECT_FALSE(isIdle(w(), "ThrHolOut"));
  EXPECT_EQ(w().menubarvar, 1);
}

}  // namespace
}  // namespace talvore::testing::vocabulary
