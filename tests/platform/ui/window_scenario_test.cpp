// A small window driven headless from end to end: a click starts a thread that sleeps, plays a sound, waits for
// it, plays a movie and waits for its Stop.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/headless/harness.h"
#include "platform/files/folder_item.h"
#include "platform/ui/window.h"
#include "support/avi_writer.h"
#include "support/wav_writer.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Adds a control of kind T to the window at (x, y, w, h), lying in `parent` on `page`.
template <class T>
T& put(Window& win, const std::string& name, Control* parent, int page, int x, int y, int w, int h) {
  T& c = win.add<T>(name, kNoIndex);
  c.setRect(x, y, w, h);
  c.place(parent, page);
  return c;
}

// Creates the page panel that fills the whole 640x480 window with `pages` pages; every other
// control in these tests is placed on one of its pages.
PagePanel& putPanel(Window& win, int pages) {
  auto& panel = win.add<PagePanel>("PagePanel1", pages);
  panel.setRect(0, 0, 640, 480);
  return panel;
}

class WindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes out of each other's folders; TearDown removes
    // the whole folder.
    dir_ = fs::temp_directory_path() / ("talvore-scenario-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // 44100 * 3 / 10 = 13230 sample frames per channel at 44100 Hz, which is the 300 ms the
    // scenario test relies on for soundDone = 600 + 300.
    auto tone = fixtures::makeSineTone({}, 44100, 2, 44100 * 3 / 10);  // 300 ms
    ASSERT_TRUE(fixtures::wav::writeFile((dir_ / "tone.wav").string(), fixtures::wavPcm16(tone, 2, 44100)));
    // Six frames at 10 fps make a 600 ms movie; spec_ keeps the spec so tests can ask
    // aviFrameColor for the colour each frame was painted with.
    fixtures::AviSpec spec;
    spec.width = 32;
    spec.height = 24;
    spec.frames = 6;
    spec.fpsNum = 10;
    ASSERT_TRUE(fixtures::writeAvi((dir_ / "clip.avi").string(), spec));
    spec_ = spec;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fixtures::AviSpec spec_;
};

// Timeline on the virtual clock: the click lands at 100 ms and starts the thread, which sleeps
// until 600 ms and starts the 300 ms tone. Polling every 100 ms sees it finished at 900 ms, and
// the movie then plays from 900 ms until its Stop.
TEST_F(WindowScenario, ClickSleepSoundMovieStopOnTheVirtualClock) {
  Harness h;
  Window w;
  w.Title("Scenario");
  auto& panel = putPanel(w, 2);
  auto& page = put<Canvas>(w, "cnvPage", &panel, 0, 0, 0, 640, 480);
  // This backdrop colour is the reference that later checks compare against to tell the page
  // background from drawn pixels.
  auto backdrop = std::make_shared<Picture>(640, 480, 32, 0xFF204080u);
  page.Backdrop(backdrop);
  auto& button = put<Canvas>(w, "btnGo", &page, 0, 10, 10, 100, 50);
  auto& label = put<StaticText>(w, "LabInfo", &page, 0, 10, 400, 300, 40);
  label.TextSize(24);
  label.Text("Hello");
  auto& player = put<MoviePlayer>(w, "MoviePlayer1", &page, 0, 200, 200, 64, 48);
  // The window is attached to the headless backend before it opens, so its drawing reaches
  // h.frame() and the sound log.
  attachWindow(w, h.backend());
  w.open();

  SoundPtr sound = GetFolderItem((dir_ / "tone.wav").string())->OpenAsSound();
  MoviePtr movie = GetFolderItem((dir_ / "clip.avi").string())->OpenAsMovie();
  ASSERT_TRUE(sound);
  ASSERT_TRUE(movie);

  int stops = 0;
  // -1 marks a point the thread has not reached yet.
  int64_t soundDone = -1, movieDone = -1;
  player.onStop = [&](MoviePlayer&) { ++stops; };
  // The thread body cannot name `t` while `t` is being constructed, so it reaches its own thread
  // through `self`, which is set right after construction and before Run can start the body.
  Thread* self = nullptr;
  Thread t("ThrGo", [&] {
    self->Sleep(500);
    sound->Volume(80);
    sound->Play();
    // The first poll that finds the tone stopped is at 900 ms, so soundDone records the end of the
    // sound rounded to the 100 ms polling step.
    while (sound->IsPlaying()) {
      self->Sleep(100);
      yieldThread();
    }
    soundDone = h.now();
    player.Movie(movie);
    player.Visible(true);
    player.Play();
    // Waits until the player's onStop handler has run once.
    while (stops == 0) {
      self->Sleep(50);
      yieldThread();
    }
    movieDone = h.now();
  });
  self = &t;
  // Starts the thread when the press lands on the button, which covers x 10..110 and y 10..60 of
  // the page.
  button.onMouseDown = [&](Control&, int, int) {
    t.Run();
    return false;
  };

  h.runFor(100);
  // (5, 5) is on the page canvas but left of and above the button's corner at (10, 10).
  h.click(5, 5);  // outside the button: nothing
  EXPECT_EQ(t.State(), Thread::kNotRunning);
  h.click(50, 30);
  EXPECT_NE(t.State(), Thread::kNotRunning);

  // The movie started at 900 ms, so at 1150 ms it is 250 ms in, and at 10 fps that is frame 250 /
  // 100 = 2, rounded down.
  h.runFor(1050);  // to 1150: the movie has shown some frames
  ASSERT_EQ(h.soundLog().size(), 1u);
  EXPECT_EQ(h.soundLog()[0].name, "tone.wav");
  EXPECT_EQ(h.soundLog()[0].timeMs, 600);
  EXPECT_EQ(h.soundLog()[0].volume, 80);
  EXPECT_EQ(soundDone, 900);
  // The player shows the frame due at 250 ms into the movie (frame 2), scaled into its rectangle.
  Color expect = fixtures::aviFrameColor(spec_, 2);
  // (232, 224) lies inside the player's rectangle, which spans x 200..264 and y 200..248. Pixels
  // are 0xAARRGGBB, and the tolerance of 40 allows for codec loss and scaling.
  uint32_t px = h.frame().at(232, 224);
  EXPECT_NEAR(int((px >> 16) & 0xFF), expect.r, 40);
  EXPECT_NEAR(int((px >> 8) & 0xFF), expect.g, 40);
  EXPECT_NEAR(int(px & 0xFF), expect.b, 40);

  h.runUntilIdle();
  EXPECT_EQ(stops, 1);
  // The movie ran from the 900 ms at which soundDone was recorded until its Stop, so movieDone is
  // 900 plus the movie's full length.
  EXPECT_EQ(movieDone, 900 + movie->durationMs());
  EXPECT_EQ(t.State(), Thread::kNotRunning);

  // The page picture shows around the controls, the label draws its text, the screenshot is written.
  EXPECT_EQ(h.frame().at(600, 20), 0xFF204080u);
  // Counts the pixels of the label's rectangle (x 10..310, y 400..440) that differ from the
  // backdrop, meaning the pixels covered by text.
  int ink = 0;
  for (int y = 400; y < 440; ++y)
    for (int x = 10; x < 310; ++x) ink += h.frame().at(x, y) != 0xFF204080u;
  EXPECT_GT(ink, 20);
  std::string shot = (dir_ / "shot.png").string();
  ASSERT_TRUE(h.screenshot(shot));
  // More than 100 bytes shows that a real image was written, not just an empty file.
  EXPECT_GT(fs::file_size(shot), 100u);
}

TEST_F(WindowScenario, HitTestingFollowsLayeringVisibilityAndEnabled) {
  Harness h;
  Window w;
  auto& panel = putPanel(w, 2);
  auto& page0 = put<Canvas>(w, "cnvA", &panel, 0, 0, 0, 640, 480);
  // `low` spans 10..110 and `high` spans 50..150, so they overlap between 50 and 110; `high` was
  // added later and is expected on top.
  auto& low = put<Canvas>(w, "low", &page0, 0, 10, 10, 100, 100);
  auto& high = put<Canvas>(w, "high", &page0, 0, 50, 50, 100, 100);
  auto& player = put<MoviePlayer>(w, "MoviePlayer1", &page0, 0, 300, 300, 50, 50);
  player.Visible(true);
  put<Canvas>(w, "cnvB", &panel, 1, 0, 0, 640, 480);

  struct Case {
    int x, y;
    const char* expect;
  };
  // 149 is the last pixel inside `high` and 150 is the first outside, because the right and bottom
  // edges are exclusive. -1 and 640 fall just outside the 640-pixel-wide window.
  const Case cases[] = {
      {20, 20, "low"}, {60, 60, "high"}, {149, 149, "high"}, {150, 150, "cnvA"},
      {310, 310, "cnvA"},  // movie players are transparent to clicks
      {-1, 5, nullptr},    {640, 5, nullptr},
  };
  for (const auto& c : cases) {
    Control* hit = w.hitTest(c.x, c.y);
    if (!c.expect) {
      EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
    } else {
      ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
      EXPECT_EQ(hit->Name(), c.expect) << c.x << "," << c.y;
    }
  }
  // With `high` hidden, the point it covered falls through to `low` beneath it.
  high.Visible(false);
  EXPECT_EQ(w.hitTest(60, 60)->Name(), "low");
  int clicks = 0;
  low.onMouseDown = [&](Control&, int, int) { return ++clicks, false; };
  low.Enabled(false);
  w.mouseDown(60, 60);  // a disabled control takes the click and does nothing
  EXPECT_EQ(clicks, 0);
  low.Enabled(true);
  w.mouseDown(60, 60);
  EXPECT_EQ(clicks, 1);
  // Showing page 1 hides page 0's controls, so the same point now hits cnvB.
  panel.Value(1);
  EXPECT_EQ(w.hitTest(60, 60)->Name(), "cnvB");
}

TEST_F(WindowScenario, CanvasDrawingLayerIsClearedByBackdropRefreshAndPageShownAgain) {
  Harness h;
  Window w;
  auto& panel = putPanel(w, 2);
  auto& c = put<Canvas>(w, "cnv", &panel, 0, 0, 0, 640, 480);
  put<Canvas>(w, "other", &panel, 1, 0, 0, 640, 480);
  attachWindow(w, h.backend());
  int paints = 0;
  c.onPaint = [&](Canvas&, Graphics&) { ++paints; };
  // Draws a red 10x10 square into the canvas's drawing layer, outside any paint handler.
  auto draw = [&] {
    c.graphics().ForeColor = RGB(255, 0, 0);
    c.graphics().FillRect(0, 0, 10, 10);
  };
  draw();
  // Advancing the clock by 1 ms lets the harness render a frame that can be read back.
  h.runFor(1);
  EXPECT_EQ(h.frame().at(5, 5), 0xFFFF0000u);
  c.Refresh(true);  // erased and painted at once
  EXPECT_EQ(paints, 1);
  h.runFor(1);
  // After the erase, the canvas shows white at the point where the red square was drawn, because
  // it has no backdrop.
  EXPECT_EQ(h.frame().at(5, 5), 0xFFFFFFFFu);
  draw();
  // Leaving page 0 and showing it again repaints it, which runs onPaint a second time and clears
  // the drawing layer.
  panel.Value(1);
  panel.Value(0);
  h.runFor(1);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(h.frame().at(5, 5), 0xFFFFFFFFu);
  draw();
  auto pic = std::make_shared<Picture>(20, 20, 32, 0xFF00FF00u);
  // Setting a backdrop clears the drawing layer and repaints the canvas; the 20x20 green picture
  // covers (5, 5).
  c.Backdrop(pic);
  h.runFor(1);
  EXPECT_EQ(c.Backdrop(), pic);  // kept by identity
  EXPECT_EQ(h.frame().at(5, 5), 0xFF00FF00u);
  EXPECT_EQ(paints, 3);
}

}  // namespace
}  // namespace pf
