// Movies read through a file that is slow, endless, failing or padded with zeros: the event loop and the mixer
// never wait for a read, and reading that makes no progress ends the play as damage does.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/backend/headless/harness.h"
#include "platform/files/folder_item.h"
#include "platform/files/media_read.h"
#include "platform/media/movie.h"
#include "platform/ui/window.h"
#include "support/media_fixture.h"

namespace pf {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string pathOf(int fd) {
  char buf[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// What the reads of one file do: pass, wait until released, or fail from an offset on. Shared with the hook, so
// that a reader thread still inside a read when the test ends finds it alive.
struct Door {
  std::mutex mu;
  std::condition_variable cv;
  std::string path;
  bool held = false;
  uint64_t failFrom = UINT64_MAX;
  uint64_t bytes = 0;  // read of the file so far

  void hold(bool on) {
    std::lock_guard lk(mu);
    held = on;
    cv.notify_all();
  }
  // The file whose reads the door governs (readers of an earlier file may still be reading).
  void governs(const std::string& file, uint64_t failingFrom = UINT64_MAX) {
    std::lock_guard lk(mu);
    path = file;
    failFrom = failingFrom;
  }
  uint64_t read() {
    std::lock_guard lk(mu);
    return bytes;
  }
};

class MovieReading : public fixtures::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    door_ = std::make_shared<Door>();
    setMediaReadHook([door = door_](int fd, void* out, size_t n, uint64_t offset) -> ssize_t {
      const std::string file = pathOf(fd);
      std::unique_lock lk(door->mu);
      if (file == door->path) {
        door->cv.wait(lk, [&] { return !door->held; });
        if (offset + n > door->failFrom) return -1;
        const ssize_t got = ::pread(fd, out, n, off_t(offset));
        if (got > 0) door->bytes += uint64_t(got);
        return got;
      }
      lk.unlock();
      return ::pread(fd, out, n, off_t(offset));
    });
  }
  void TearDown() override {
    door_->hold(false);
    setMediaReadHook(nullptr);
    setMediaReading(MediaReading::Waiting);
    setMediaStallMs(3000);
    MediaFixture::TearDown();
  }

  std::string movie(const std::string& name, int audioMs) {
    fixtures::AviSpec spec;
    spec.width = 32;
    spec.height = 24;
    spec.frames = 8;
    spec.fpsNum = 10;
    spec.audioMs = audioMs;
    const std::string path = writeAvi(name, spec);
    door_->governs(path);
    return path;
  }

  // Runs `fn` on a thread of its own and says whether it returned within `limit`: a call that waits on a held read
  // never does. (A generous bound: it only tells "returns" from "hangs".)
  template <class Fn>
  static bool returns(Fn fn, std::chrono::milliseconds limit = 5s) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    std::thread([fn, done] {
      fn();
      done->set_value();
    }).detach();
    return f.wait_for(limit) == std::future_status::ready;
  }

  std::shared_ptr<Door> door_;
};

// While every read of the movie waits, the loop keeps its timers and the mixer fills its buffers; once the reads
// come, the play goes on, late, and raises Stop once.
TEST_F(MovieReading, AHeldReadHoldsUpNeitherTheLoopNorTheMixer) {
  const std::string path = movie("held.avi", 800);
  const MoviePtr m = Movie::open(path);
  ASSERT_NE(m, nullptr);

  Harness h;
  setMediaReading(MediaReading::Streaming);
  Window w;
  auto& panel = w.add<PagePanel>("PagePanel1", 1);
  panel.setRect(0, 0, 640, 480);
  auto& page = w.add<Canvas>("cnvPage", kNoIndex);
  page.setRect(0, 0, 640, 480);
  page.place(&panel, 0);
  int clicks = 0;
  page.onMouseDown = [&](Control&, int, int) {
    ++clicks;
    return false;
  };
  auto& player = w.add<MoviePlayer>("MoviePlayer1", kNoIndex);
  player.setRect(10, 10, 32, 24);
  player.place(&panel, 0);
  player.Visible(true);
  attachWindow(w, h.backend());
  w.open();
  player.Movie(m);
  int stops = 0;
  player.onStop = [&](MoviePlayer&) { ++stops; };

  door_->hold(true);
  player.Play();
  const int64_t t0 = h.now();
  int64_t fired = -1;
  h.loop().addTimer(t0 + 100, [&] { fired = h.now(); });
  ASSERT_TRUE(returns([&] {
    h.runFor(150);
    h.click(300, 300);
    h.runFor(150);
  }));
  EXPECT_EQ(fired, t0 + 100);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(stops, 0);
  std::vector<int16_t> buffer(512 * kMixChannels, 1);
  ASSERT_TRUE(returns([&] {
    for (int i = 0; i < 20; ++i) Mixer::get().mix(buffer.data(), 512);
  }));
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), std::ptrdiff_t(buffer.size())) << "the sound was not read";

  door_->hold(false);
  const auto until = Clock::now() + 10s;
  while (stops == 0 && Clock::now() < until) {
    h.runFor(5);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(stops, 1);
  h.runFor(2000);
  EXPECT_EQ(stops, 1);
}

// A read that never returns: the open and the play give up on it after the stall limit, whether the player waits
// for its reader (headless) or not (the real window), and the sound ends too.
TEST_F(MovieReading, AReadThatNeverReturnsEndsThePlay) {
  setMediaStallMs(200);
  for (const MediaReading how : {MediaReading::Waiting, MediaReading::Streaming}) {
    SCOPED_TRACE(how == MediaReading::Waiting ? "waiting" : "streaming");
    setMediaReading(how);
    const std::string path = movie(how == MediaReading::Waiting ? "w.avi" : "s.avi", 800);
    door_->hold(true);
    EXPECT_TRUE(returns([path] { EXPECT_EQ(Movie::open(path), nullptr); }));
    door_->hold(false);
    const MoviePtr m = Movie::open(path);
    ASSERT_NE(m, nullptr);

    door_->hold(true);
    std::unique_ptr<MovieSession> s;
    ASSERT_TRUE(returns([&] { s = m->start(); }));
    if (how == MediaReading::Waiting) {
      EXPECT_EQ(s, nullptr) << "the first frame never came";
      door_->hold(false);
      continue;
    }
    ASSERT_NE(s, nullptr);
    s->startAudio();
    int64_t t = MovieSession::kFrameNotRead;
    int16_t buf[256 * kMixChannels];
    const auto until = Clock::now() + 5s;
    while ((t == MovieSession::kFrameNotRead || !s->audioDone()) && Clock::now() < until) {
      if (t == MovieSession::kFrameNotRead) t = s->nextFrameMs();
      Mixer::get().mix(buf, 256);
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(t, 0) << "the play still waits for its first frame";
    EXPECT_FALSE(s->advanceTo(t));
    EXPECT_EQ(s->nextFrameMs(), -1);
    EXPECT_TRUE(s->audioDone());
    door_->hold(false);
  }
}

// A movie followed by a gigabyte of zeros (a damaged copy): it opens as the movie alone does and plays its frames
// to the end, reading a bounded part of the zeros; a read that fails further in ends the play there.
TEST_F(MovieReading, ZerosAfterTheContentAndFailingReadsEndThePlay) {
  const std::string plain = movie("plain.avi", 800);
  const MoviePtr reference = Movie::open(plain);
  ASSERT_NE(reference, nullptr);
  const uint64_t size = std::filesystem::file_size(plain);

  const std::string padded = movie("padded.avi", 800);
  ASSERT_EQ(::truncate(padded.c_str(), off_t(size + (uint64_t{1} << 30))), 0);
  const MoviePtr m = Movie::open(padded);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->durationMs(), reference->durationMs());
  EXPECT_EQ(m->hasAudio(), reference->hasAudio());
  {
    std::unique_ptr<MovieSession> s = m->start();
    ASSERT_NE(s, nullptr);
    s->startAudio();
    int frames = 0;
    for (int64_t t = s->nextFrameMs(); t >= 0; t = s->nextFrameMs()) {
      ASSERT_TRUE(s->advanceTo(t));
      ++frames;
    }
    EXPECT_EQ(frames, 8);
    int16_t buf[1024 * kMixChannels];
    for (int i = 0; i < 200 && !s->audioDone(); ++i) Mixer::get().mix(buf, 1024);
    EXPECT_TRUE(s->audioDone());
  }
  EXPECT_LT(door_->read(), uint64_t{64} << 20) << "the zeros were read through";

  // Every read past the middle of the file fails: the play ends before its last frame.
  door_->governs(plain, size / 2);
  std::unique_ptr<MovieSession> s = reference->start();
  ASSERT_NE(s, nullptr);
  int frames = 0;
  bool ended = false;
  for (int64_t t = s->nextFrameMs(); t >= 0 && !ended; t = s->nextFrameMs()) {
    if (s->advanceTo(t))
      ++frames;
    else
      ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_LT(frames, 8);
}

}  // namespace
}  // namespace pf
