// What the pronunciation page's scenario tests share: the timeline's watch list, the way onto the page, and the
// timings of the kit's disc that the page meets.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pronunciation/phonemes.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "support/scenario.h"

namespace talvore::testing {

// The option buttons and their players, in the page's order.
struct Option {
  const char* button;
  const char* player;
  pf::PicturePtr (*highlight)();
};
inline const std::vector<Option>& options() {
  static const std::vector<Option> o = {{"btnPronunPhon", "ThrPhonePlayer2", media::PRONUNPHONEME},
                                        {"btnPronunMore", "ThrPhonePlayer3", media::PRONUNMORE},
                                        {"btnPronunExam", "ThrPhonePlayer4", media::PRONUNEXAMPLE}};
  return o;
}

// The eight threads of the page's idle guard, in its order.
inline const std::vector<std::string>& guardThreads() {
  static const std::vector<std::string> g = {"ThrPhonePlayer1", "ThrPhoneOut",     "ThrPhoneIn",
                                             "ThrPhoneOut2",    "ThrPhonePlayer2", "ThrPhonePlayer3",
                                             "ThrPhonePlayer4", "ThrStop2"};
  return g;
}

// The sound button of row n (1 to 34) and its row.
inline std::string buttonName(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "btnP%02d", n);
  return b;
}
inline const pronunciation::PhonemeEntry& row(int n) { return pronunciation::kPhonemes[size_t(n - 1)]; }

class PronunciationTest : public ScenarioTest {
 protected:
  void watch(Timeline& tl) override {
    for (const char* c : {"cnvPronun", "cnvPronunbar", "btnPronunPhon", "btnPronunMore", "btnPronunExam"}) {
      tl.watchBackdrop(c);
    }
    for (int n : {1, 2, 26, 34}) tl.watchBackdrop(buttonName(n));
    tl.watchVisible("LabPronun");
    tl.watchText("LabPronun");
    tl.watchVisible("MoviePlayer3");
    tl.watchMovieFile("MoviePlayer3");
    tl.watchPlaying("MoviePlayer3");
    for (const std::string& t : guardThreads()) tl.watchThread(t);
    tl.watchValue("runvideo", [this] { return std::to_string(w().runvideo); });
    tl.watchValue("PronunTasto", [this] { return w().PronunTasto ? w().PronunTasto->Name() : std::string("nil"); });
  }

  // Starts on the content and runs to the waiting main menu, and half a second more. False if the content is not
  // there.
  bool startAtMenu(Content c = Content::Own) {
    if (!startOn(c) || !runToMenu()) return false;
    tl().runFor(500);
    return true;
  }

  // From the waiting main menu, onto the pronunciation page as the vocabulary page's way out hands over (the
  // category chosen, the page shown on its closing picture, the pointer hidden), through its opening and 100 ms
  // more, so that what the test does next starts at a time of its own.
  bool openPage(int cat = 1) {
    w().cat = cat;
    w().PagePanel1().Value(4);
    w().cnv("cnvPronun").Backdrop(media::PRONU_05());
    hidePointer();
    w().thr("ThrPhoneIn").Run();
    if (!runUntilIdle("ThrPhoneIn", 5000)) return false;
    tl().runFor(100);
    return true;
  }

  // Clicks sound button n and runs its presentation to the end, and 100 ms more. The time of the click.
  int64_t select(int n) {
    const int64_t t = h().now();
    clickOn(buttonName(n));
    EXPECT_TRUE(runUntilIdle("ThrPhonePlayer1", 60'000));
    tl().runFor(100);
    return t;
  }

  // Clicks an option button and runs its player to the end, and 100 ms more. The time of the click.
  int64_t play(const Option& o) {
    const int64_t t = h().now();
    clickOn(o.button);
    EXPECT_TRUE(runUntilIdle(o.player, 60'000));
    tl().runFor(100);
    return t;
  }

  bool lit(std::string_view canvas) { return canvasNamed(w(), canvas).Backdrop() != nullptr; }
};

}  // namespace talvore::testing
