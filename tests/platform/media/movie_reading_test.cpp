// Movies (and streamed sounds) read through a file that is slow, endless, failing, padded with zeros or odd in
// its layout: the event loop and the mixer never wait for a read, reading that goes nowhere ends the play as damage
// does, every open is bounded by what it reads, and a file that stops answering holds one reader.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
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
#include "support/raw_avi.h"
#include "support/wav_writer.h"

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
  int64_t nsPerByte = 0;  // a slow disc: each read takes this long a byte asked for
  std::chrono::milliseconds perRead{0};  // and this long whatever it asks for
  uint64_t bytes = 0;     // read of the file so far
  size_t largest = 0;     // the most a read asked for
  int inside = 0;         // reads of the file that have not returned yet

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
  size_t largestAsked() {
    std::lock_guard lk(mu);
    return largest;
  }
  void slow(int64_t ns, std::chrono::milliseconds each = {}) {
    std::lock_guard lk(mu);
    nsPerByte = ns;
    perRead = each;
  }
  // True once every read of the file that the door held has returned.
  bool back() {
    std::lock_guard lk(mu);
    return inside == 0;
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
        ++door->inside;
        door->cv.wait(lk, [&] { return !door->held; });
        ssize_t got = -1;
        if (offset + n <= door->failFrom) {
          door->largest = std::max(door->largest, n);
          const auto delay = std::chrono::nanoseconds(door->nsPerByte * int64_t(n)) + door->perRead;
          lk.unlock();
          std::this_thread::sleep_for(delay);
          got = ::pread(fd, out, n, off_t(offset));
          lk.lock();
          if (got > 0) door->bytes += uint64_t(got);
        }
        --door->inside;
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

  // Waits until the reads the door held have come back and the file is free again (see MediaFixture::settled).
  bool settled(const std::string& path) const { return MediaFixture::settled(path, [door = door_] { return door->back(); }); }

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
    ASSERT_TRUE(settled(path));
    const MoviePtr m = Movie::open(path);
    ASSERT_NE(m, nullptr);

    door_->hold(true);
    std::unique_ptr<MovieSession> s;
    ASSERT_TRUE(returns([&] { s = m->start(); }));
    if (how == MediaReading::Waiting) {
      EXPECT_EQ(s, nullptr) << "the first frame never came";
      door_->hold(false);
      ASSERT_TRUE(settled(path));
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

namespace raw = fixtures::rawavi;

// The colour of a frame's first pixel, as (r, g, b).
std::array<int, 3> colourOf(const MovieFrame& f) {
  const uint32_t p = f.pixel(0, 0);
  return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// Plays a session to its end on the headless clock's terms (waiting for the reader): the time and the colour of
// each picture shown. Stops at a failure, noted as the time -1.
std::vector<std::pair<int64_t, std::array<int, 3>>> playThrough(MovieSession& s) {
  std::vector<std::pair<int64_t, std::array<int, 3>>> shown;
  for (int64_t t = s.nextFrameMs(); t >= 0; t = s.nextFrameMs()) {
    if (!s.advanceTo(t)) {
      shown.push_back({-1, {}});
      break;
    }
    shown.push_back({t, colourOf(*s.frame())});
  }
  return shown;
}

// The colours of the pictures of stills().
constexpr std::array<int, 3> kStillColours[] = {{200, 40, 40}, {40, 200, 40}};

// Two pictures of `width` x `height` at `fpsNum`/`fpsDen` pictures a second, each followed by `soundSecondsBetween`
// seconds of sound in chunks of a tenth of a second (none: no sound stream).
raw::Spec stills(int width, int height, int fpsNum, int fpsDen, int soundSecondsBetween) {
  raw::Spec spec;
  spec.width = width;
  spec.height = height;
  spec.fpsNum = fpsNum;
  spec.fpsDen = fpsDen;
  spec.sound = soundSecondsBetween > 0;
  int64_t sample = 0;
  for (const auto& rgb : kStillColours) {
    spec.chunks.push_back({raw::Stream::Video, raw::frame(spec, uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]))});
    for (int i = 0; i < soundSecondsBetween * 10; ++i, sample += 4410)
      spec.chunks.push_back({raw::Stream::Sound, raw::sound(spec, sample, 4410)});
  }
  return spec;
}

// The narration movie: a still picture over 55 s of narration (9.7 MB of sound between two pictures).
raw::Spec narration() { return stills(160, 120, 1, 55, 55); }

// Checks that `shown` is the pictures of stills() at `times`.
void expectStills(const std::vector<std::pair<int64_t, std::array<int, 3>>>& shown, const std::vector<int64_t>& times) {
  ASSERT_EQ(shown.size(), times.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].first, times[i]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[i].second[k], kStillColours[i][k], 2) << "picture " << i;
  }
}

// Movies that no encoder of ours writes but a well-made file may be: a still picture over a long narration (55 s,
// 9.7 MB of sound between two pictures, in chunks of a tenth of a second), pictures of 12 MiB each, which FFmpeg
// reads in one go, and pictures as large as a packet may be (just under 40 MiB). Every picture comes at its time and
// the play ends without a failure. A picture just larger than a packet may be is refused at the open, never
// half-way through a play.
TEST_F(MovieReading, WellMadeMoviesShowEveryPictureAtItsTime) {
  struct Case {
    const char* name;
    int width, height, fpsNum, fpsDen, soundSecondsBetween;  // of stills()
    int64_t durationMs;  // -1: the movie does not open
    std::vector<int64_t> times;
  };
  const Case cases[] = {
      {"narration", 160, 120, 1, 55, 55, 110000, {0, 55000}},
      {"large", 2048, 2048, 10, 1, 0, 200, {0, 100}},
      {"largest", 3736, 3736, 10, 1, 0, 200, {0, 100}},
      {"too large", 3744, 3744, 10, 1, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(std::string(c.name) + ".avi");
    const raw::Spec spec = stills(c.width, c.height, c.fpsNum, c.fpsDen, c.soundSecondsBetween);
    ASSERT_TRUE(raw::write(path, spec));
    door_->governs(path);

    const MoviePtr m = Movie::open(path);
    if (c.durationMs < 0) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->durationMs(), c.durationMs);
    EXPECT_EQ(m->hasAudio(), spec.sound);
    std::unique_ptr<MovieSession> s = m->start();
    ASSERT_NE(s, nullptr);
    expectStills(playThrough(*s), c.times);
  }
}

// An index that sends the demuxer back and forth between a picture and 4 MiB of sound, 20,000 times over, in a
// file of 4.5 MB whose header counts more pictures than the index holds: the open reads at most its bound (48 MiB)
// and then opens from what it has, or fails.
TEST_F(MovieReading, AnIndexThatLoopsIsReadOnlyToTheOpensBound) {
  raw::Spec spec;
  spec.sound = true;
  spec.chunks = {{raw::Stream::Video, raw::frame(spec, 200, 40, 40)},
                 {raw::Stream::Sound, raw::sound(spec, 0, (4 << 20) / 4)}};
  spec.headerFrames = 30000;
  for (int i = 0; i < 20000; ++i) spec.index.push_back(i % 2);
  const std::string path = file("looping.avi");
  ASSERT_TRUE(raw::write(path, spec));
  door_->governs(path);
  ASSERT_TRUE(returns([path] { Movie::open(path); }));
  EXPECT_LE(door_->read(), uint64_t{48} << 20);
}

// A slow disc that delivers (about 1.3 MB/s, so that a picture of 900 KiB read in one go would take longer than
// the stall limit): the reads ask for 64 KiB at most, and the movie plays its pictures to the end, late.
TEST_F(MovieReading, ASlowDiscPlaysLargePicturesToTheEnd) {
  setMediaStallMs(300);
  raw::Spec spec;
  spec.width = 640;
  spec.height = 480;
  for (int i = 0; i < 3; ++i) spec.chunks.push_back({raw::Stream::Video, raw::frame(spec, 40, 40, uint8_t(80 * i))});
  const std::string path = file("slow.avi");
  ASSERT_TRUE(raw::write(path, spec));
  door_->governs(path);
  door_->slow(760);  // 50 ms for 64 KiB
  const MoviePtr m = Movie::open(path);
  ASSERT_NE(m, nullptr);
  std::unique_ptr<MovieSession> s = m->start();
  ASSERT_NE(s, nullptr);
  const auto shown = playThrough(*s);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].first, 200);
  EXPECT_EQ(shown[2].second[2], 160);
  EXPECT_LE(door_->largestAsked(), size_t{64} << 10);
}

size_t entriesOf(const char* dir) {
  std::error_code ec;
  return size_t(std::distance(std::filesystem::directory_iterator(dir, ec), std::filesystem::directory_iterator()));
}
size_t threads() { return entriesOf("/proc/self/task"); }
size_t descriptors() { return entriesOf("/proc/self/fd"); }

// True once `done` holds, within a generous bound.
template <class Fn>
bool eventually(Fn done) {
  for (const auto until = Clock::now() + 5s; !done(); std::this_thread::sleep_for(5ms))
    if (Clock::now() > until) return false;
  return true;
}

// A disc that stops answering while a learner clicks on: 50 plays of a streamed sound and 20 sessions of a movie
// leave one reader stuck on each file (one thread, one descriptor), and the mixer goes on. Once the disc answers
// again, both play.
TEST_F(MovieReading, PlaysWhileReadsHangLeaveOneReaderAFile) {
  setMediaStallMs(200);
  setMediaReading(MediaReading::Streaming);
  const std::string wav = writeFile("LONG.WAV", fixtures::wavPcm16(std::vector<int16_t>(2 * 22050, 3000), 2, kMixRate));
  auto stream = WavStream::open(::open(wav.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_NE(stream, nullptr);
  const SoundPtr sound = Sound::streamed(stream, "LONG.WAV");
  const std::string avi = movie("clicked.avi", 800);
  const MoviePtr m = Movie::open(avi);
  ASSERT_NE(m, nullptr);
  std::vector<int16_t> buffer(512 * kMixChannels);
  auto mixes = [&] { return returns([&] { Mixer::get().mix(buffer.data(), 512); }); };

  std::this_thread::sleep_for(100ms);  // the open's own thread ends just after the open returns
  const size_t threads0 = threads(), descriptors0 = descriptors();
  door_->governs(wav);
  door_->hold(true);
  for (int i = 0; i < 50; ++i) {
    sound->Play();
    ASSERT_TRUE(mixes());
  }
  EXPECT_TRUE(eventually([&] {
    Mixer::get().mix(buffer.data(), 512);  // the sound ends as it is mixed
    return !sound->IsPlaying() && threads() <= threads0 + 1;
  }));
  EXPECT_EQ(threads(), threads0 + 1);

  door_->governs(avi);  // still held
  for (int i = 0; i < 20; ++i) {
    std::unique_ptr<MovieSession> s = m->start();
    if (s) s->startAudio();
    ASSERT_TRUE(mixes());
  }
  EXPECT_TRUE(eventually([&] { return threads() <= threads0 + 2 && descriptors() <= descriptors0 + 1; }));
  EXPECT_EQ(threads(), threads0 + 2);
  EXPECT_EQ(descriptors(), descriptors0 + 1);

  door_->hold(false);
  ASSERT_TRUE(settled(wav));
  ASSERT_TRUE(settled(avi));
  EXPECT_TRUE(eventually([&] { return threads() <= threads0; }));
  sound->Play();
  size_t heard = 0;
  for (const auto until = Clock::now() + 5s; sound->IsPlaying() && Clock::now() < until;) {
    ASSERT_TRUE(mixes());
    heard += size_t(std::count(buffer.begin(), buffer.end(), int16_t(3000)));
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(heard, size_t{2} * 22050);
  setMediaReading(MediaReading::Waiting);
  std::unique_ptr<MovieSession> s = m->start();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(playThrough(*s).size(), 8u);
}

// Sound bytes of a raw AVI (16-bit little-endian) as the samples the mixer gives at its rate.
std::vector<int16_t> samplesOf(const raw::Bytes& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return out;
}

// One picture of 32x24, then two chunks of 1 MiB of sound that the index names one after the other 20,000 times: 33
// hours of sound, and no second picture anywhere. Its picture's reader would go round the index for ever looking for
// one: it ends its stream after about a pass over the file, and the sound plays on as the index says. A play
// dropped while its readers read stops them at their next block.
TEST_F(MovieReading, AnIndexThatLoopsThroughTheSoundEndsThePictureAndNothingReadsForADroppedPlay) {
  raw::Spec spec;
  spec.width = 32;
  spec.height = 24;
  spec.sound = true;
  constexpr int64_t kChunkFrames = (int64_t{1} << 20) / 4;
  const raw::Bytes a = raw::sound(spec, 0, kChunkFrames), b = raw::sound(spec, kChunkFrames, kChunkFrames);
  spec.chunks = {{raw::Stream::Video, raw::frame(spec, 200, 40, 40)}, {raw::Stream::Sound, a}, {raw::Stream::Sound, b}};
  spec.index = {0};
  for (int i = 0; i < 20000; ++i) spec.index.push_back(1 + i % 2);
  const std::string path = file("loop.avi");
  ASSERT_TRUE(raw::write(path, spec));
  door_->governs(path);
  const MoviePtr m = Movie::open(path);
  ASSERT_NE(m, nullptr);
  EXPECT_GE(m->durationMs(), int64_t{33} * 3600 * 1000);
  EXPECT_TRUE(m->hasAudio());

  {
    const uint64_t opened = door_->read();
    std::unique_ptr<MovieSession> s = m->start();
    ASSERT_NE(s, nullptr);
    s->startAudio();
    // The picture's stream ends as at damage, just after its picture.
    const auto shown = playThrough(*s);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, -1);
    ASSERT_NE(s->frame(), nullptr);
    EXPECT_EQ(colourOf(*s->frame()), (std::array<int, 3>{200, 40, 40}));
    std::vector<int16_t> heard(size_t(3 * kChunkFrames) * kMixChannels), expected;
    Mixer::get().mix(heard.data(), size_t(3 * kChunkFrames));
    for (const raw::Bytes* chunk : {&a, &b, &a}) {
      const auto part = samplesOf(*chunk);
      expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(heard == expected) << "the sound does not follow the index";
    EXPECT_FALSE(s->audioDone());
    EXPECT_LT(door_->read() - opened, uint64_t{32} << 20) << "the play went round the index";
  }

  door_->slow(76);  // 5 ms a block of 64 KiB
  {
    std::unique_ptr<MovieSession> s = m->start();
    ASSERT_NE(s, nullptr);
    s->startAudio();
  }
  const uint64_t dropped = door_->read();
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(door_->read() - dropped, uint64_t{256} << 10) << "a reader read on after its play was dropped";
}

// A slow disc (30 ms a read, as an optical drive): plays started and dropped at once leave the file free, and the
// next play shows every picture.
TEST_F(MovieReading, PlaysDroppedOnASlowDiscLeaveTheFileFree) {
  const std::string path = movie("slow.avi", 800);
  const MoviePtr m = Movie::open(path);
  ASSERT_NE(m, nullptr);
  door_->slow(0, 30ms);
  setMediaReading(MediaReading::Streaming);
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<MovieSession> s = m->start();
    if (s) s->startAudio();
  }
  EXPECT_FALSE(mediaFileStuck(path));
  setMediaReading(MediaReading::Waiting);
  std::unique_ptr<MovieSession> s = m->start();
  ASSERT_NE(s, nullptr) << "the next play was refused";
  EXPECT_EQ(playThrough(*s).size(), 8u);
}

// A rewind of a still picture over a long narration on a slow disc, while the picture's reader reads through the
// narration for the second picture: the first picture is there again at once, not once the narration has been read,
// and the play that follows is the movie's.
TEST_F(MovieReading, ARewindShowsTheFirstPictureWithoutReadingTheNarrationFirst) {
  const std::string path = file("narration.avi");
  ASSERT_TRUE(raw::write(path, narration()));
  door_->governs(path);
  const MoviePtr m = Movie::open(path);
  ASSERT_NE(m, nullptr);
  door_->slow(76);  // 5 ms a block of 64 KiB: the narration takes about a second
  std::unique_ptr<MovieSession> s = m->start();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->advanceTo(0));
  const uint64_t first = door_->read();
  ASSERT_TRUE(eventually([&] { return door_->read() > first + (uint64_t{1} << 20); }));
  const uint64_t before = door_->read();
  ASSERT_TRUE(s->restart());
  EXPECT_LT(door_->read() - before, uint64_t{1} << 20) << "the rewind waited for the narration to be read";
  door_->slow(0);
  expectStills(playThrough(*s), {0, 55000});
}

}  // namespace
}  // namespace pf
