// The scenario fixture: starts the whole course on the headless backend on a content of the test's choosing,
// keeps a timeline of it, and offers the moves every lesson's tests need.
//
// A lesson's tests derive their own fixture in their own folder and name what their timeline watches:
//
//   class VocabularyTest : public ScenarioTest {
//    protected:
//     void watch(Timeline& tl) override { tl.watchText("LabEng"); tl.watchBackdrop("cnvHolImg"); }
//   };
//   TEST_F(VocabularyTest, ...) {
//     disc().leaveOut("WAV/U002.WAV");          // content options before the start
//     ASSERT_TRUE(startOn(Content::Own));
//     ASSERT_TRUE(runToMenu());
//     ASSERT_TRUE(chooseCategory(1));           // the vocabulary page of Phrases, waiting for the learner
//     clickOn(w().cnv("btnHolNext"));
//     ASSERT_TRUE(runUntilIdle("ThrHolNext"));
//     EXPECT_EQ(tl().first("LabEng", DiscBuilder::english(1, 1)), ...);
//   }
//
// Controls named at run time go through support/controls.h (canvasNamed, threadNamed, ...).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/media.h"
#include "support/controls.h"
#include "support/course_fixture.h"
#include "support/disc_builder.h"
#include "support/timeline.h"

namespace talvore::testing {

// ---- Content -------------------------------------------------------------------------------------------------

enum class Content {
  Own,     // the resources and the disc of the fixture's DiscBuilder (disc())
  NoLogo,  // the same, without the logo video
  NoDisc,  // the resources, no content disc at all
  Bare,    // neither a resources folder nor a disc
  Demo,    // the demo content built with the project
};

std::string contentName(Content c);
inline void PrintTo(Content c, std::ostream* os) { *os << contentName(c); }
inline std::string printContent(const ::testing::TestParamInfo<Content>& info) { return contentName(info.param); }
inline bool hasResources(Content c) { return c != Content::Bare; }
inline bool hasDisc(Content c) { return c == Content::Own || c == Content::NoLogo || c == Content::Demo; }

// ---- Timings of the shell that every lesson meets ------------------------------------------------------------

// The main menu's opening, counted from its start (the page shown); the pointer comes back at its end.
std::vector<PictureStep> menuOpeningFrames();
std::vector<SoundStep> menuOpeningSounds();
inline constexpr int kMenuOpeningMs = 750;
// The credits, from the click to the main menu's page.
inline constexpr int kCreditsMs = 34000;

// ---- Fixture -------------------------------------------------------------------------------------------------

class ScenarioTest : public CourseFixture {
 protected:
  // The content that startOn(Own / NoLogo / NoDisc) writes; set options before starting.
  DiscBuilder& disc() { return disc_; }

  // Starts the course on `c`, builds the timeline and lets watch() name what it follows. False when the demo
  // content is asked for and not built.
  bool startOn(Content c);
  // What the timeline follows besides the page, the pointer and the sounds; called once by startOn.
  virtual void watch(Timeline&) {}

  void TearDown() override;

  Timeline& tl() { return *tl_; }

  // Plays the opening (or whatever runs) until the main menu waits for the learner. True if it got there.
  bool runToMenu();
  // From the waiting main menu: clicks the hot spot of category `cat` (1 to 8) and runs the passage until the
  // vocabulary page's entry thread has ended. True if it got there.
  bool chooseCategory(int cat);
  // Runs (sampling the timeline) until the thread is idle; true if it became idle within the limit.
  bool runUntilIdle(std::string_view thread, int64_t limitMs = 600'000);
  // Clicks the middle of a control, which must be what the click reaches.
  void clickOn(pf::Control& c);
  void clickOn(std::string_view name, int32_t index = pf::kNoIndex) { clickOn(controlNamed(w(), name, index)); }

  // Replaces a thread's body with one that only records when it starts: a hand-over to another page can then be
  // tested without that page's sequence.
  void recordStarts(std::string_view thread);
  const std::vector<int64_t>& starts(std::string_view thread) { return starts_[std::string(thread)]; }

  Content content_ = Content::Own;
  std::filesystem::path root_;  // where the content was written (empty for the demo)
  std::unique_ptr<Timeline> tl_;

 private:
  DiscBuilder disc_;
  std::map<std::string, std::vector<int64_t>> starts_;
};

}  // namespace talvore::testing
