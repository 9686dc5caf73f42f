// The real backend on SDL's dummy video and audio drivers: the window, frames, input, deadlines and sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/event_loop.h"
#include "platform/media/sound.h"

namespace pf {
namespace {

// Sets (or, for nullptr, removes) an environment variable for the life of the object, and puts the old value
// back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = SdlBackend::create(&error_);
    ASSERT_NE(backend_, nullptr) << error_;
  }
  void TearDown() override { backend_.reset(); }

  void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
  static SDL_Event button(Uint8 which, int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = which;
    ev.button.state = SDL_PRESSED;
    ev.button.x = x;
    ev.button.y = y;
    return ev;
  }
  static SDL_Event motion(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    return ev;
  }
  SDL_Event windowEvent(SDL_WindowEventID what, Uint32 windowId = 0) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    ev.window.windowID = windowId ? windowId : SDL_GetWindowID(backend_->window());
    return ev;
  }
  // What the backend makes of the events queued now, without waiting.
  std::vector<InputEvent> drain() {
    std::vector<InputEvent> in;
    backend_->wait(backend_->nowMs(), in);
    return in;
  }

  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::string error_;
  std::unique_ptr<SdlBackend> backend_;
};

TEST_F(SdlBackendTest, OpensOneFixedWindowOfTheFrameSize) {
  SDL_Window* w = backend_->window();
  ASSERT_NE(w, nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  Uint32 flags = SDL_GetWindowFlags(w);
  EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(backend_->isVirtual());

  // SDL has one set of global state: a second backend is refused until the first is gone.
  std::string err;
  EXPECT_EQ(SdlBackend::create(&err), nullptr);
  EXPECT_FALSE(err.empty());
  backend_.reset();
  backend_ = SdlBackend::create(&err);
  EXPECT_NE(backend_, nullptr) << err;
}

TEST_F(SdlBackendTest, TitleAndCursor) {
  backend_->setTitle("Morvane Talvore");
  EXPECT_STREQ(SDL_GetWindowTitle(backend_->window()), "Morvane Talvore");
  backend_->setCursorVisible(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  backend_->setCursorVisible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlBackendTest, PresentedFrameIsWhatTheWindowShows) {
  // Every position its own colour, so a swapped channel, a wrong pitch or a flipped row shows.
  auto pattern = [](int x, int y) {
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 8) * 16 + (y >> 8));
  };
  Framebuffer fb;
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x) fb.pixels[size_t(y) * Framebuffer::kWidth + x] = pattern(x, y);
  backend_->present(fb);
  Framebuffer shown;
  ASSERT_TRUE(backend_->readBack(shown)) << backend_->rendererName();
  int wrong = 0;
  for (size_t i = 0; i < fb.pixels.size(); ++i) wrong += (fb.pixels[i] & 0xFFFFFF) != (shown.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(wrong, 0);

  // The backend keeps its own copy: the caller's buffer may change, and an exposure redraws the frame presented.
  fb.pixels.assign(fb.pixels.size(), 0xFFFFFFFFu);
  push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
  EXPECT_TRUE(drain().empty());
  ASSERT_TRUE(backend_->readBack(shown));
  EXPECT_EQ(shown.at(5, 7) & 0xFFFFFF, pattern(5, 7) & 0xFFFFFF);
  EXPECT_EQ(shown.at(300, 400) & 0xFFFFFF, pattern(300, 400) & 0xFFFFFF);
}

TEST_F(SdlBackendTest, AFramePresentedInPartChangesOnlyItsRectangles) {
  Framebuffer fb;
  for (size_t i = 0; i < fb.pixels.size(); ++i) fb.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  backend_->present(fb);
  const Framebuffer first = fb;
  fb.pixels.assign(fb.pixels.size(), 0xFF336699u);
  const std::vector<Rect> damage = {{0, 0, 3, 2}, {100, 200, 50, 40}, {630, 470, 10, 10}};
  backend_->present(fb, damage);
  Framebuffer shown;
  ASSERT_TRUE(backend_->readBack(shown)) << backend_->rendererName();
  int wrong = 0;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      bool inside = std::any_of(damage.begin(), damage.end(), [&](const Rect& r) { return r.contains(x, y); });
      uint32_t want = inside ? 0xFF336699u : first.at(x, y);
      wrong += (shown.at(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
    }
  }
  EXPECT_EQ(wrong, 0);
  // Nothing is asked for again while the display keeps what it shows.
  EXPECT_FALSE(backend_->fullFrameWanted());
}

TEST_F(SdlBackendTest, TranslatesSdlEventsIntoInput) {
  using T = InputEvent::Type;
  struct Case {
    const char* what;
    SDL_Event ev;
    std::vector<InputEvent> expected;
  };
  const Uint32 otherWindow = SDL_GetWindowID(backend_->window()) + 1000;
  const std::vector<Case> cases = {
      {"left click", button(SDL_BUTTON_LEFT, 12, 34), {{T::MouseDown, 12, 34}}},
      {"click at the far corner", button(SDL_BUTTON_LEFT, 639, 479), {{T::MouseDown, 639, 479}}},
      {"right click", button(SDL_BUTTON_RIGHT, 12, 34), {}},
      {"middle click", button(SDL_BUTTON_MIDDLE, 12, 34), {}},
      {"move", motion(600, 5), {{T::MouseMove, 600, 5}}},
      {"move outside while dragging", motion(640, 5), {}},
      {"move above the window", motion(10, -1), {}},
      {"quit", [] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         return e;
       }(),
       {{T::Quit}}},
      {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), {{T::Quit}}},
      {"close of a window not ours", windowEvent(SDL_WINDOWEVENT_CLOSE, otherWindow), {}},
      {"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    push(c.ev);
    std::vector<InputEvent> got = drain();
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.expected[i].type);
      EXPECT_EQ(got[i].x, c.expected[i].x);
      EXPECT_EQ(got[i].y, c.expected[i].y);
    }
  }
}

TEST_F(SdlBackendTest, QueuedInputComesBackInOrderAndAppends) {
  push(motion(1, 2));
  push(button(SDL_BUTTON_RIGHT, 3, 4));
  push(button(SDL_BUTTON_LEFT, 5, 6));
  std::vector<InputEvent> in = {{InputEvent::Type::MouseMove, 9, 9}};  // left by an earlier call
  // Input already queued ends even an endless wait at once.
  ASSERT_TRUE(backend_->wait(-1, in));
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].x, 9);
  EXPECT_EQ(in[1].type, InputEvent::Type::MouseMove);
  EXPECT_EQ(in[1].x, 1);
  EXPECT_EQ(in[2].type, InputEvent::Type::MouseDown);
  EXPECT_EQ(in[2].x, 5);
  EXPECT_EQ(in[2].y, 6);
}

TEST_F(SdlBackendTest, WaitNeverReturnsBeforeItsDeadlineWithoutInput) {
  std::vector<InputEvent> in;
  // Nothing queued; then events that give no input, which must not end the wait early.
  for (bool noise : {false, true}) {
    SCOPED_TRACE(noise ? "with unrelated events" : "quiet");
    if (noise) {
      push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
      push(button(SDL_BUTTON_RIGHT, 1, 1));
      push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    }
    const int64_t deadline = backend_->nowMs() + 25;
    EXPECT_TRUE(backend_->wait(deadline, in));
    EXPECT_GE(backend_->nowMs(), deadline);
    EXPECT_TRUE(in.empty());
  }
  // A deadline already past only gathers what is queued.
  EXPECT_TRUE(backend_->wait(0, in));
  EXPECT_TRUE(in.empty());
}

TEST_F(SdlBackendTest, ClockStartsNearZeroAndNeverGoesBack) {
  int64_t t = backend_->nowMs();
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 10'000);
  for (int i = 0; i < 1000; ++i) {
    int64_t u = backend_->nowMs();
    ASSERT_GE(u, t);
    t = u;
  }
}

TEST_F(SdlBackendTest, SigtermBecomesQuit) {
  // SDL's own handler turns SIGTERM into SDL_QUIT. Only raise the signal when that handler is in place (a test
  // runner may have set its own), or it would end the test program.
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
  if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) GTEST_SKIP() << "SDL left SIGTERM alone";
  raise(SIGTERM);
  std::vector<InputEvent> in;
  ASSERT_TRUE(backend_->wait(-1, in));
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].type, InputEvent::Type::Quit);
}

TEST_F(SdlBackendTest, DrivesTheEventLoopOnAbsoluteDeadlines) {
  auto& loop = EventLoop::get();
  loop.reset();
  loop.setBackend(backend_.get());
  std::vector<int64_t> lateness;
  std::vector<InputEvent> delivered;
  loop.inputHandler = [&](const InputEvent& ev) { delivered.push_back(ev); };
  int presented = 0;
  loop.afterTurn = [&] { ++presented; };
  Thread anim("ThrAnim", [&] {
    // Deadlines are absolute: each step is due 10 ms after the one before was due, however late that one woke.
    int64_t due = loop.now();
    for (int i = 0; i < 3; ++i) {
      due += 10;
      Thread::running()->Sleep(10);
      lateness.push_back(loop.now() - due);
    }
    SDL_Event click = button(SDL_BUTTON_LEFT, 7, 8);
    SDL_PushEvent(&click);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  anim.Run();
  EXPECT_EQ(loop.run(), 0);
  ASSERT_EQ(lateness.size(), 3u);
  for (int64_t late : lateness) EXPECT_GE(late, 0);  // a sleep never ends before its deadline
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].type, InputEvent::Type::MouseDown);
  EXPECT_EQ(delivered[0].x, 7);
  EXPECT_GT(presented, 0);
  loop.reset();
  loop.setBackend(nullptr);
}

// Counts how often the audio device asks the mixer for sound, and how much.
struct CountingSource : MixSource {
  std::atomic<int> calls{0};
  std::atomic<size_t> lastFrames{0};
  bool mixInto(int32_t*, size_t frames) override {
    lastFrames = frames;
    ++calls;
    return true;
  }
};

// The device runs while the mixer has something to play: the loop's waits start it.
void expectMixerPulled(SdlBackend& b) {
  auto src = std::make_shared<CountingSource>();
  Mixer::get().add(src);
  std::vector<InputEvent> input;
  // The device pulls every 512 frames (about 12 ms); allow the audio thread plenty of time to start.
  for (int i = 0; i < 500 && src->calls < 2; ++i) b.wait(b.nowMs() + 10, input);
  Mixer::get().remove(src.get());
  EXPECT_GE(src->calls.load(), 2);
  EXPECT_EQ(src->lastFrames.load(), 512u);
}

TEST_F(SdlBackendTest, AudioDevicePullsTheMixer) {
  ASSERT_TRUE(backend_->audioOpen());
  EXPECT_EQ(backend_->audioDriver(), "dummy");
  expectMixerPulled(*backend_);
}

TEST(SdlBackendSetup, FallsBackToTheDummyAudioDriver) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv audio("SDL_AUDIODRIVER", "no-such-sound-driver");
  std::string error;
  auto b = SdlBackend::create(&error);
  ASSERT_NE(b, nullptr) << error;
  ASSERT_TRUE(b->audioOpen());
  EXPECT_EQ(b->audioDriver(), "dummy");
  expectMixerPulled(*b);
}

TEST(SdlBackendSetup, NoDisplayIsAClearErrorNotACrash) {
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-video-driver");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  std::string error;
  EXPECT_EQ(SdlBackend::create(&error), nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_EQ(SdlBackend::create(nullptr), nullptr);

  // The program's start: the failure ends it with status 1 before anything of the course runs.
  bool ran = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(runWithSdl([&](Backend&) {
              ran = true;
              return 0;
            }),
            1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ran);
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
}

TEST(SdlBackendSetup, DoesNotSettleForAnInvisibleWindow) {
  // No display and no driver asked for: SDL would fall back to a driver that draws nowhere.
  ScopedEnv video("SDL_VIDEODRIVER", nullptr);
  ScopedEnv x11("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  std::string error;
  auto b = SdlBackend::create(&error);
  if (b) {
    // A machine with a console that SDL can draw on directly: fine, as long as it is a real screen.
    std::string driver = SDL_GetCurrentVideoDriver();
    EXPECT_NE(driver, "offscreen");
    EXPECT_NE(driver, "dummy");
  } else {
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
  }
  // Asked for by name, such a driver is fine: every SdlBackendTest runs on the dummy one.
}

TEST(SdlBackendSetup, RunWithSdlInstallsTheBackendForTheRun) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  bool installed = false;
  EXPECT_EQ(runWithSdl([&](Backend& screen) {
              Backend* b = EventLoop::get().backend();
              installed = b == &screen && !b->isVirtual();
              return 7;
            }),
            7);
  EXPECT_TRUE(installed);
  EXPECT_EQ(EventLoop::get().backend(), nullptr);
}

}  // namespace
}  // namespace pf
