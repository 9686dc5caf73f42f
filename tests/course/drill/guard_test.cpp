// The idle guards: a click on a hot spot of a drill page or of the score page while any thread of its list runs is
// dropped: nothing happens then, and nothing later because of it.
#include <functional>
#include <string_view>

#include "drill_scenario.h"

namespace talvore::testing::drilltests {
namespace {

const std::vector<std::string> kDrill1Guard = {"ThrWrong",     "ThrDrill1In",   "ThrDrill1Reload", "ThrSplay",
                                               "ThrDrill1Out", "ThrDrill1Out1", "ThrRight"};
const std::vector<std::string> kDrill2Guard = {"ThrWrong1",    "ThrDrill1In",   "ThrDrill2Reload", "ThrDrill2Repeat",
                                               "ThrDrill2Out", "ThrDrill2Out1", "ThrRight1"};
const std::vector<std::string> kScoreGuard = {"ThrScoreIn", "ThrScoreOut2", "ThrScoreOut", "ThrScoreOut1"};

class GuardTest : public DrillTest {
 protected:
  // Makes the thread run for a second doing nothing else.
  void keepBusy(const std::string& thread) {
    pf::Thread& t = threadNamed(w(), thread);
    t.setBody([&t] { t.Sleep(1000); });
    t.Run();
  }

  // What a click could change: the threads it could start, the pictures and texts it could set, the drill's
  // state, the sounds.
  std::string snapshot(const std::string& except) {
    std::string s;
    for (const char* t : kDrillThreads) {
      if (t != except) s += std::string(t) + (isIdle(w(), t) ? "" : " runs") + "\n";
    }
    for (const char* t : {"ThrHolOut"}) s += std::string(t) + (isIdle(w(), t) ? "" : " runs") + "\n";
    for (const char* c : {"cnvDrill1b", "cnvDrill1c", "cnvDrill1d", "cnvDrill1e", "cnvDrill1Choose", "cnvDrill1h",
                          "cnvDrill2h", "btnRepeat", "cnvHolbar", "cnvScoreh", "btnScoreCat"}) {
      s += std::string(c) + " " + std::to_string(reinterpret_cast<uintptr_t>(canvasNamed(w(), c).Backdrop().get())) +
           "\n";
    }
    for (const char* t : {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4", "TxtQ6", "TxtQ7", "TxtQ8", "TxtQ9"}) {
      s += labelNamed(w(), t).Text() + "|";
    }
    s += "\n" + w().wsplay + "|" + w().splay + "|" + w().varDrill1Choose + "|" + std::to_string(w().ScoreWX) + "|" +
         std::to_string(w().ScoreRX) + "|" + std::to_string(w().ScoreRO) + "|" + std::to_string(w().menubarvar) +
         "|" + std::to_string(h().soundLog().size()) + "|" + std::to_string(w().PagePanel1().Value());
    // The score page's buttons draw their highlight on a canvas's surface, which only the screen shows.
    s += "\n" + std::to_string(std::hash<std::string_view>{}(std::string_view(
                    reinterpret_cast<const char*>(h().frame().pixels.data()), h().frame().pixels.size() * 4)));
    return s;
  }

  // For each thread of `guard` in turn: while it runs, a click on `control` changes nothing, then or later. At
  // the end, with every thread idle, the click starts `starts`.
  void expectGuarded(const std::string& control, const std::vector<std::string>& guard, const std::string& starts) {
    for (const std::string& busy : guard) {
      SCOPED_TRACE(control + " while " + busy + " runs");
      keepBusy(busy);
      const std::string before = snapshot(busy);
      clickOn(control);
      EXPECT_EQ(snapshot(busy), before);
      ASSERT_TRUE(runUntilIdle(busy));
      tl().runFor(300);
      EXPECT_EQ(snapshot(busy), before);
    }
    clickOn(control);
    EXPECT_FALSE(isIdle(w(), starts)) << control << " did not act once every thread was idle";
  }
};

struct GuardCase {
  const char* control;
  int kind;              // the question on the page; 0 for the score page
  bool chooseFirst;      // a kind 2 card chosen before (for the choose button)
  const char* starts;    // what the click starts once the guard lets it through
};

inline void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.control; }

class DrillPageGuardTest : public GuardTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(DrillPageGuardTest, TheClickWaitsForEveryThreadOfItsPagesList) {
  const GuardCase& c = GetParam();
  startAtMenu();
  if (c.kind == 0) {
    // The score page after a drill, as the end of the drill opens it, once its video has ended.
    w().cat = 1;
    w().RightScore = 4;
    w().WrongScore = 7;
    hidePointer();
    w().thr("ThrScoreIn").Run();
    ASSERT_TRUE(runUntilIdle("ThrScoreIn"));
    tl().runFor(300);
    expectGuarded(c.control, kScoreGuard, c.starts);
    return;
  }
  askQuestion(1, c.kind, 0, {0, 1, 2, 3});
  if (c.chooseFirst) {
    clickOn("TxtQ1");
    ASSERT_TRUE(runUntilIdle("ThrSplay"));
  }
  expectGuarded(c.control, c.kind == 3 ? kDrill2Guard : kDrill1Guard, c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    HotSpots, DrillPageGuardTest,
    ::testing::Values(GuardCase{"TxtQ1", 1, false, "ThrRight"}, GuardCase{"TxtQ4", 1, false, "ThrWrong"},
                      GuardCase{"TxtQ2", 2, false, "ThrSplay"}, GuardCase{"cnvDrill1Choose", 2, true, "ThrRight"},
                      GuardCase{"btnDrillHol", 1, false, "ThrDrill1Out"},
                      GuardCase{"btnDrillPronun", 1, false, "ThrDrill1Out1"}, GuardCase{"TxtQ6", 3, false, "ThrRight1"},
                      GuardCase{"TxtQ8", 3, false, "ThrWrong1"}, GuardCase{"btnRepeat", 3, false, "ThrDrill2Repeat"},
                      GuardCase{"btnDrill2Hol", 3, false, "ThrDrill2Out"},
                      GuardCase{"btnDrill2Pronun", 3, false, "ThrDrill2Out1"},
                      GuardCase{"btnScoreHol", 0, false, "ThrScoreOut"},
                      GuardCase{"btnScorePronun", 0, false, "ThrScoreOut1"},
                      GuardCase{"btnScoreCat", 0, false, "ThrScoreOut2"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.control); });

}  // namespace
}  // namespace talvore::testing::drilltests
