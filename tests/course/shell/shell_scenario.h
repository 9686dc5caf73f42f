// What the scenario tests of the opening, the main menu, the credits and the exit sequences watch, on the shared
// scenario kit: the shell's own pages and the controls of other pages that its sequences touch.
#pragma once

#include <cstdint>
#include <vector>

#include "support/scenario.h"

namespace talvore::testing::screens {

class ScreenTest : public ScenarioTest {
 protected:
  void watch(Timeline& tl) override {
    for (const char* c : {"cnvStartsplash", "cnvMain", "cnvExit", "cnvHol", "cnvHolbar", "btnOverPhrases",
                          "btnOverCommands", "CnvCredits", "cnvPronun", "cnvPronunbar", "btnPronunPhon",
                          "btnPronunMore", "btnPronunExam", "cnvPhonebar", "btnP07"}) {
      tl.watchBackdrop(c);
    }
    for (const char* c : {"btnOverPhrases", "btnOverCommands", "MoviePlayer1", "MoviePlayer2", "MoviePlayer3",
                          "MoviePlayer4", "LabPronun"}) {
      tl.watchVisible(c);
    }
    tl.watchMovie("MoviePlayer1");
    tl.watchPlaying("MoviePlayer1");
    tl.watchBorder("MoviePlayer1");
    for (const char* c : {"Label1", "Label2"}) tl.watchText(c);
    for (const char* t : {"ThrStart", "ThrMain1", "ThrCredits", "ThrStop", "ThrStop2"}) tl.watchThread(t);
  }

  // Puts the vocabulary page's entry thread aside: it records when it starts and does nothing else, so that a
  // test of the passage sees the hand-over alone.
  void recordVocabularyEntry() {
    w().thr("ThrHol1").setBody([this] { hol1Starts_.push_back(h().now()); });
  }

  std::vector<int64_t> hol1Starts_;
};

}  // namespace talvore::testing::screens
