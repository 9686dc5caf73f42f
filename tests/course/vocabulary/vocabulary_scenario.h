// What the vocabulary page's scenario tests share: what the timeline watches, the way onto the page, and the
// timings of its sequences on the kit's disc.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/main_window.h"
#include "shell/media.h"
#include "support/scenario.h"

namespace talvore::testing::vocabulary {

// The entry, counted from the start of ThrHol1: the page's own picture at 1000 ms, the item at 1250 ms, its
// recording 10 ms later.
inline constexpr int kEntryItemMs = 1250;
inline constexpr int kEntryRecordingMs = 1260;
// Next and Previous, counted from the click: the new item at 2400 ms, its recording 10 ms later.
inline constexpr int kStepItemMs = 2400;
inline constexpr int kStepRecordingMs = 2410;
// Leaving, counted from the click: the hand-over at 1400 ms.
inline constexpr int kLeaveMs = 1400;

// When a wait that asks every 200 ms from `startMs` on sees a sound of `lengthMs` ended.
inline int64_t seenEndedAt(int64_t startMs, int lengthMs) {
  int64_t t = startMs;
  while (t < startMs + lengthMs) t += 200;
  return t;
}

class VocabularyTest : public ScenarioTest {
 protected:
  void watch(Timeline& tl) override {
    for (const char* c : {"cnvHol", "cnvHolImg", "btnHolNext", "btnHolPrev", "btnIllustration", "btnTutor", "btnmore",
                          "btnCategory", "cnvHolbar", "cnvPronun"}) {
      tl.watchBackdrop(c);
    }
    for (const char* c : {"LabCat", "LabMorvane", "LabEng"}) tl.watchText(c);
    for (const char* c : {"MoviePlayer2", "LabMorvane", "LabEng", "cnvHolImg", "btnHolNext", "btnHolPrev"}) {
      tl.watchVisible(c);
    }
    for (const char* c : {"btnmore", "btnCategory", "btnHolPhone"}) tl.watchEnabled(c);
    for (const char* t : {"ThrHol1", "ThrHolNext", "ThrHolPrev", "ThrHolIllu", "ThrHolTutor", "ThrHolMore",
                          "ThrHolOut"}) {
      tl.watchThread(t);
    }
    tl.watchMovieFile("MoviePlayer2");
    tl.watchPlaying("MoviePlayer2");
    tl.watchValue("i", [this] { return std::to_string(w().i); });
    tl.watchValue("runvideo", [this] { return std::to_string(w().runvideo); });
    tl.watchValue("menubarvar", [this] { return std::to_string(w().menubarvar); });
  }

  // Starts on the kit's disc (as changed before the call) and opens the vocabulary page of `cat` from the main
  // menu, waiting for the learner. The time the entry thread started is kept in entryStart_.
  bool openPage(int cat) {
    if (!startOn(Content::Own)) return false;
    if (!runToMenu()) return false;
    const int64_t before = h().now();
    if (!chooseCategory(cat)) return false;
    auto t = tl().first("ThrHol1", "running", before);
    if (!t) return false;
    entryStart_ = *t;
    return true;
  }

  // Clicks a button of the page and runs until the thread it started, and every other thread of the page, is idle.
  bool clickAndFinish(std::string_view button) {
    clickOn(button);
    return tl().runUntil([this] { return pageIdle(); });
  }
  bool pageIdle() {
    for (const char* t : {"ThrHol1", "ThrHolNext", "ThrHolPrev", "ThrHolIllu", "ThrHolTutor", "ThrHolMore",
                          "ThrHolOut"}) {
      if (!isIdle(w(), t)) return false;
    }
    return true;
  }

  // The item at `i` of the category as the page shows it, checked against the disc.
  void expectItemShown(int cat, int k) {
    SCOPED_TRACE("category " + std::to_string(cat) + " item " + std::to_string(k));
    EXPECT_EQ(w().i, 12 * k);
    EXPECT_EQ(w().lab("LabEng").Text(), DiscBuilder::english(cat, k));
    EXPECT_EQ(w().lab("LabMorvane").Text(), DiscBuilder::morvane(cat, k));
    const pf::PicturePtr& pic = w().cnv("cnvHolImg").Backdrop();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->pixel(0, 0), pf::argb(DiscBuilder::itemColor(cat, k)));
    EXPECT_EQ(pic->pixel(235, 175), pf::argb(DiscBuilder::itemColor(cat, k)));
    if (DiscBuilder::hasSecondRecording(k)) {
      EXPECT_TRUE(w().cnv("btnmore").Enabled());
    } else {
      EXPECT_EQ(w().cnv("btnmore").Backdrop(), media::cover());
      EXPECT_FALSE(w().cnv("btnmore").Enabled());
    }
  }

  int64_t entryStart_ = 0;
};

}  // namespace talvore::testing::vocabulary
