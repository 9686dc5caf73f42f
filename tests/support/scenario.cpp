/*
 * Starts the course for scenario tests and walks it to the menus. startOn picks the content and
 * writes a per-fixture folder for anything but the demo. It then starts the course, builds the
 * timeline, lets watch() name its subjects and takes a first sample. The other moves all go
 * through tl(), so they need startOn to have returned true. TearDown drops the timeline before the
 * course fixture's own teardown, then removes the folder.
 */
#include "support/scenario.h"

#include <unistd.h>

#include "shell/main_window.h"

namespace talvore::testing {

namespace {

// The first hot spot of each category on the main menu, by `cat`.
const char* const kHotSpots[8] = {"btnPhrases", "btnMyts", "btnCurses", "btnHol",
                                  "btnCommands", "btnFood", "btnWepons", "btnRituals"};

}  // namespace

std::string contentName(Content c) {
  switch (c) {
    case Content::Own: return "Own";
    case Content::NoLogo: return "NoLogo";
    case Content::NoDisc: return "NoDisc";
    case Content::Bare: return "Bare";
    case Content::Demo: return "Demo";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

std::vector<PictureStep> menuOpeningFrames() {
  // The times climb by 250 up to 750, the value of kMenuOpeningMs.
  return {{"cnvMain", media::MAIN_03, 0},
          {"cnvMain", media::MAIN_02, 250},
          {"cnvMain", media::MAIN_01, 500},
          {"cnvMain", media::MAINB, 750}};
}

std::vector<SoundStep> menuOpeningSounds() { return {{"RECON02.WAV", 250, 50}, {"RECON02.WAV", 750, 50}}; }

bool ScenarioTest::startOn(Content c) {
  content_ = c;
  if (c == Content::Demo) {
    if (!demoAvailable()) return false;
    start(demoResources(), demoVolumes());
  } else {
    // Both the process id and the fixture's address go into the name, so two fixtures in one
    // process never share a folder.
    root_ = std::filesystem::temp_directory_path() /
            ("talvore-scenario-" + std::to_string(::getpid()) + "-" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    // Emptied first so that files left by an earlier run cannot show up in this content.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    if (c == Content::NoLogo) disc_.leaveOut("AVI/QZLOGO.AVI");
    if (c == Content::NoDisc || c == Content::Bare) disc_.withDisc(false);
    if (c == Content::Bare) disc_.withResources(false);
    disc_.write(root_);
    start(disc_.resources(), disc_.volumes());
  }
  // Built from w() and h(), so it can only come after start().
  tl_ = std::make_unique<Timeline>(w(), h());
  watch(*tl_);
  tl_->sample();
  return true;
}

void ScenarioTest::TearDown() {
  // The timeline goes first because it was built on the course's window and clock.
  tl_.reset();
  CourseFixture::TearDown();
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

bool ScenarioTest::runToMenu() {
  return tl().runUntil([this] {
    // The menu counts as reached once both opening threads are idle and the page panel shows page
    // 1.
    return isIdle(w(), "ThrStart") && isIdle(w(), "ThrMain1") && w().PagePanel1().Value() == 1;
  });
}

bool ScenarioTest::chooseCategory(int cat) {
  if (cat < 1 || cat > 8) {
    ADD_FAILURE() << "no category " << cat;
    return false;
  }
  // Hol's hot spot is a single control; the seven others are control sets.
  clickOn(kHotSpots[cat - 1], cat == 4 ? pf::kNoIndex : 0);
  return tl().runUntil([this] {
    return isIdle(w(), "ThrMain2") && isIdle(w(), "ThrHol1") && w().PagePanel1().Value() == 3;
  });
}

bool ScenarioTest::runUntilIdle(std::string_view thread, int64_t limitMs) {
  pf::Thread& t = threadNamed(w(), thread);
  return tl().runUntil([&t] { return t.State() == pf::Thread::kNotRunning; }, limitMs);
}

void ScenarioTest::clickOn(pf::Control& c) {
  const int x = c.Left() + c.Width() / 2, y = c.Top() + c.Height() / 2;
  // EXPECT rather than ASSERT, so the click still goes ahead when another control covers the
  // middle.
  EXPECT_EQ(w().hitTest(x, y), &c) << c.Name() << " is not on top at its middle";
  tl().click(x, y);
}

void ScenarioTest::recordStarts(std::string_view thread) {
  // The reference stays valid because std::map never moves its elements. The new body appends
  // h().now() at every start.
  std::vector<int64_t>& log = starts_[std::string(thread)];
  threadNamed(w(), thread).setBody([this, &log] { log.push_back(h().now()); });
}

}  // namespace talvore::testing
