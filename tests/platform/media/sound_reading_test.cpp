// Streamed sounds over a file that reads slowly, fails or never answers: the mixer never waits for a read, the
// sound plays its samples in order once they come, and reading that makes no progress ends it as damage does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/folder_item.h"
#include "platform/files/media_read.h"
#include "platform/media/sound.h"
#include "support/media_fixture.h"
#include "support/wav_writer.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using fixtures::wav::Bytes;

constexpr uint64_t kData = 44;  // where the samples start in the files of wavPcm16
constexpr size_t kBuffer = 512;  // frames the audio device pulls at a time

// A stereo sound at the mixer's rate in which no frame is silent, so that the silence of a voice waiting for its
// reader shows, and which frame is which can be told.
std::vector<int16_t> distinct(size_t frames) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i)
    s.insert(s.end(), {int16_t(1 + i % 32000), int16_t(-1 - int(i * 3 % 32000))});
  return s;
}

bool silent(const int16_t* frame) { return frame[0] == 0 && frame[1] == 0; }

// Reads that reach the samples from `from` on wait here until the test opens the gate.
struct Gate {
  std::mutex mu;
  std::condition_variable cv;
  bool open = false;
  int waiting = 0;  // reads that have come to the gate, ever
  int inside = 0;   // reads that have come to the gate and not returned yet

  ssize_t pass(int fd, void* out, size_t n, uint64_t offset) {
    {
      std::unique_lock lk(mu);
      ++waiting;
      ++inside;
      cv.notify_all();
      cv.wait(lk, [&] { return open; });
    }
    const ssize_t got = ::pread(fd, out, n, off_t(offset));
    std::lock_guard lk(mu);
    --inside;
    return got;
  }
  // True once every read that came to the gate has returned.
  bool back() {
    std::lock_guard lk(mu);
    return inside == 0;
  }
  // True once `n` reads have come to the gate (within a generous bound).
  bool reached(int n) {
    std::unique_lock lk(mu);
    return cv.wait_for(lk, 5s, [&] { return waiting >= n; });
  }
  void release() {
    std::lock_guard lk(mu);
    open = true;
    cv.notify_all();
  }
};

class SoundReadingTest : public fixtures::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    reading_ = mediaReading();
    stallMs_ = mediaStallMs();
  }
  void TearDown() override {
    Mixer::get().clear();
    setMediaReadHook(nullptr);
    gate_->release();  // readers still stuck at it finish their reads and find their voices gone
    setMediaReading(reading_);
    setMediaStallMs(stallMs_);
    MediaFixture::TearDown();
  }

  std::string write(const std::string& name, const Bytes& bytes) { return writeFile(name, bytes); }
  SoundPtr streamed(const Bytes& bytes) {
    auto stream = WavStream::open(::open(write("S.WAV", bytes).c_str(), O_RDONLY | O_CLOEXEC));
    return stream ? Sound::streamed(std::move(stream), "S.WAV") : nullptr;
  }
  // Reads of the samples from byte `from` of the file on wait at the gate.
  void blockFrom(uint64_t from) {
    setMediaReadHook([gate = gate_, from](int fd, void* out, size_t n, uint64_t offset) -> ssize_t {
      if (offset + n > from) return gate->pass(fd, out, n, offset);
      return ::pread(fd, out, n, off_t(offset));
    });
  }

  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  MediaReading reading_ = MediaReading::Waiting;
  int stallMs_ = 0;
};

// Pulls buffers as the audio device does until the sound ends (or, as a bound, 10 s of wall time pass). Streaming,
// keeps only the frames heard: the silent ones are where the voice had nothing read yet.
std::vector<int16_t> listen(const Sound& s) {
  std::vector<int16_t> out, buf(kBuffer * kMixChannels);
  const auto until = Clock::now() + 10s;
  const bool streaming = mediaReading() == MediaReading::Streaming;
  while (s.IsPlaying() && Clock::now() < until) {
    Mixer::get().mix(buf.data(), kBuffer);
    bool heard = false;
    for (size_t i = 0; i < kBuffer; ++i) {
      if (streaming && silent(&buf[i * kMixChannels])) continue;
      out.insert(out.end(), buf.begin() + std::ptrdiff_t(i * kMixChannels),
                 buf.begin() + std::ptrdiff_t((i + 1) * kMixChannels));
      heard = true;
    }
    if (!heard) std::this_thread::sleep_for(1ms);
  }
  return out;
}

// `samples` with frames [from, to) taken out, or (with `zero`) made silent.
std::vector<int16_t> without(std::vector<int16_t> samples, size_t from, size_t to, bool zero) {
  const auto a = samples.begin() + std::ptrdiff_t(from * kMixChannels);
  const auto b = samples.begin() + std::ptrdiff_t(to * kMixChannels);
  if (zero)
    std::fill(a, b, int16_t(0));
  else
    samples.erase(a, b);
  return samples;
}

// The frames of the last buffer past the end of the sound are silence.
std::vector<int16_t> padded(std::vector<int16_t> samples) {
  samples.resize((samples.size() / kMixChannels + kBuffer - 1) / kBuffer * kBuffer * kMixChannels, 0);
  return samples;
}

TEST_F(SoundReadingTest, TheMixerNeverWaitsForAReadAndTheSoundGoesOnOnceItComes) {
  setMediaReading(MediaReading::Streaming);
  setMediaStallMs(20000);  // never reached, unless mixing waits for the read
  const auto samples = distinct(100000);
  const SoundPtr s = streamed(fixtures::wavPcm16(samples, 2, kMixRate));
  ASSERT_TRUE(s);
  blockFrom(kData);
  s->Play();
  ASSERT_TRUE(gate_->reached(1));

  // The read does not return: every buffer is silence at once, and the sound is still playing (late).
  const auto start = Clock::now();
  std::vector<int16_t> buf(kBuffer * kMixChannels, 7);
  for (int i = 0; i < 100; ++i) {
    Mixer::get().mix(buf.data(), kBuffer);
    ASSERT_EQ(buf, std::vector<int16_t>(kBuffer * kMixChannels, 0));
  }
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(Mixer::get().activeCount(), 1u);

  // Once it returns, the sound plays from where it was: every sample, in order, and then it ends.
  gate_->release();
  EXPECT_EQ(listen(*s), samples);
  EXPECT_FALSE(s->IsPlaying());
}

// Slow reads and reads that return a little at a time: streaming, the sound is late but whole; waiting (headless),
// it gives what the whole-file decoder gives, frame for frame and at the same moments.
TEST_F(SoundReadingTest, SlowAndShortReadsChangeNoSample) {
  const std::function<ssize_t(int, void*, size_t, uint64_t)> hooks[] = {
      [](int fd, void* out, size_t n, uint64_t offset) {
        std::this_thread::sleep_for(2ms);
        return ::pread(fd, out, n, off_t(offset));
      },
      [](int fd, void* out, size_t n, uint64_t offset) { return ::pread(fd, out, std::min<size_t>(n, 333), off_t(offset)); },
  };
  const auto tone = fixtures::makeSineTone(fixtures::SineTone{}, 22050, 2, 30000);
  const Bytes files[] = {fixtures::wavPcm16(distinct(60000), 2, kMixRate), fixtures::wavImaAdpcm(tone, 2, 22050).bytes};
  for (const MediaReading how : {MediaReading::Waiting, MediaReading::Streaming}) {
    for (size_t h = 0; h < std::size(hooks); ++h) {
      for (size_t f = 0; f < std::size(files); ++f) {
        if (how == MediaReading::Streaming && f == 1) continue;  // a tone has silent frames of its own
        SCOPED_TRACE(testing::Message() << (how == MediaReading::Waiting ? "waiting" : "streaming") << ", hook " << h
                                        << ", file " << f);
        const auto whole = decodeWav(files[f]);
        ASSERT_TRUE(whole);
        const SoundPtr s = streamed(files[f]);
        ASSERT_TRUE(s);
        setMediaReading(how);
        setMediaReadHook(hooks[h]);
        s->Play();
        const auto heard = listen(*s);
        setMediaReadHook(nullptr);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(heard, how == MediaReading::Waiting ? padded(whole->samples) : whole->samples);
      }
    }
  }
}

// A read that never returns ends the sound once it has been stuck for the stall limit: streaming after what was
// read has played, and waiting (headless) without hanging the clock.
TEST_F(SoundReadingTest, AReadThatNeverReturnsEndsTheSound) {
  setMediaStallMs(500);
  const auto samples = distinct(100000);
  const Bytes file = fixtures::wavPcm16(samples, 2, kMixRate);
  const uint64_t blockedFrame = 40000;
  for (const MediaReading how : {MediaReading::Streaming, MediaReading::Waiting}) {
    SCOPED_TRACE(how == MediaReading::Waiting ? "waiting" : "streaming");
    gate_ = std::make_shared<Gate>();
    const SoundPtr s = streamed(file);
    ASSERT_TRUE(s);
    setMediaReading(how);
    blockFrom(kData + blockedFrame * 4);
    s->Play();
    const auto start = Clock::now();
    std::vector<int16_t> heard;
    if (how == MediaReading::Streaming) {
      heard = listen(*s);
    } else {
      heard.resize(samples.size(), 7);
      Mixer::get().mix(heard.data(), samples.size() / kMixChannels);
    }
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Mixer::get().activeCount(), 0u);
    // What was read before the stuck read plays, in order; then nothing (waiting: silence to the buffer's end).
    size_t played = 0;
    while (played * kMixChannels < heard.size() && !silent(&heard[played * kMixChannels]) &&
           heard[played * kMixChannels] == samples[played * kMixChannels])
      ++played;
    EXPECT_GT(played, 20000u);
    EXPECT_LE(played, blockedFrame);
    if (how == MediaReading::Waiting)
      EXPECT_TRUE(std::all_of(heard.begin() + std::ptrdiff_t(played * kMixChannels), heard.end(),
                              [](int16_t v) { return v == 0; }));
    else
      EXPECT_EQ(heard.size(), played * kMixChannels);
    gate_->release();
    ASSERT_TRUE(settled((dir() / "S.WAV").string(), [gate = gate_] { return gate->back(); }));
  }
}

// A piece of the file that cannot be read plays as silence and the sound goes on; reads that fail again and again
// end it about two seconds of sound later, as a damaged file.
TEST_F(SoundReadingTest, FailingReadsAreSilenceAndEndTheSoundWhenTheyGoOn) {
  const auto samples = distinct(220500);  // 5 s
  const Bytes file = fixtures::wavPcm16(samples, 2, kMixRate);
  const uint64_t piece = 4096 * 4;  // the stream reads PCM 4096 frames at a time
  struct Case {
    uint64_t failFrom, failTo;  // bytes of the samples whose reads fail
    bool ends;
  };
  const Case cases[] = {{5 * piece, 6 * piece, false}, {11 * piece, uint64_t{1} << 40, true}};
  for (const MediaReading how : {MediaReading::Waiting, MediaReading::Streaming}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (how == MediaReading::Waiting ? "waiting" : "streaming") << ", failing from "
                                      << c.failFrom);
      const SoundPtr s = streamed(file);
      ASSERT_TRUE(s);
      setMediaReading(how);
      setMediaReadHook([c](int fd, void* out, size_t n, uint64_t offset) -> ssize_t {
        if (offset + n > kData + c.failFrom && offset < kData + c.failTo) return -1;
        return ::pread(fd, out, n, off_t(offset));
      });
      s->Play();
      const auto heard = listen(*s);
      setMediaReadHook(nullptr);
      EXPECT_FALSE(s->IsPlaying());
      const size_t from = size_t(c.failFrom / 4);
      if (!c.ends) {
        const size_t to = size_t(c.failTo / 4);
        EXPECT_EQ(heard, how == MediaReading::Waiting ? padded(without(samples, from, to, true))
                                                      : without(samples, from, to, false));
        continue;
      }
      // The part before plays whole; the silence of the failed reads lasts between 1.5 and 2.5 s of sound.
      const size_t good = std::min(heard.size() / kMixChannels, from);
      EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + std::ptrdiff_t(good * kMixChannels), samples.begin()));
      if (how == MediaReading::Waiting) {
        EXPECT_GE(heard.size() / kMixChannels, from + kMixRate * 3 / 2);
        EXPECT_LE(heard.size() / kMixChannels, from + kMixRate * 5 / 2);
      } else {
        EXPECT_EQ(heard.size() / kMixChannels, from);
      }
    }
  }
}

// Stopping, restarting or releasing a sound whose reader is stuck in a read returns at once; the reader finds its
// voice gone when the read returns. A sound played again starts from its beginning.
TEST_F(SoundReadingTest, StopPlayAndReleaseDoNotWaitForAStuckRead) {
  setMediaReading(MediaReading::Streaming);
  setMediaStallMs(20000);  // never reached, unless mixing waits for the read
  const auto samples = distinct(100000);
  const Bytes file = fixtures::wavPcm16(samples, 2, kMixRate);
  SoundPtr s = streamed(file);
  ASSERT_TRUE(s);
  blockFrom(kData);
  // Were any of them to wait for the read, the watchdog would let the read go after 10 s, and the time would show.
  std::thread watchdog([gate = gate_] {
    std::unique_lock lk(gate->mu);
    gate->cv.wait_for(lk, 10s, [&] { return gate->open; });
    gate->open = true;
    gate->cv.notify_all();
  });
  const auto start = Clock::now();
  s->Play();
  EXPECT_TRUE(gate_->reached(1));
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  // The plays after the first are handed to its reader, which is still stuck: no second read comes to the gate.
  std::this_thread::sleep_for(50ms);
  {
    std::lock_guard lk(gate_->mu);
    EXPECT_EQ(gate_->waiting, 1);
  }
  s.reset();
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
  EXPECT_LT(Clock::now() - start, 5s);
  gate_->release();
  watchdog.join();

  // Played again part way through, it starts over.
  setMediaReadHook(nullptr);
  s = streamed(file);
  ASSERT_TRUE(s);
  s->Play();
  std::vector<int16_t> buf(kBuffer * kMixChannels);
  size_t heard = 0;
  for (const auto until = Clock::now() + 5s; heard < 30000 && Clock::now() < until;) {
    Mixer::get().mix(buf.data(), kBuffer);
    for (size_t i = 0; i < kBuffer; ++i) heard += silent(&buf[i * kMixChannels]) ? 0 : 1;
  }
  ASSERT_GE(heard, 30000u);
  s->Play();
  EXPECT_EQ(listen(*s), samples);
}

// The program ends with a reader stuck in a read: nothing waits for it at exit.
TEST_F(SoundReadingTest, TheProgramEndsWhileAReadIsStuck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setMediaReading(MediaReading::Streaming);
        SoundPtr s = streamed(fixtures::wavPcm16(distinct(100000), 2, kMixRate));
        blockFrom(kData);
        s->Play();
        if (!gate_->reached(1)) std::_Exit(1);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A sound file followed by zeros (a bad copy, a damaged disc) opens at once, or is refused at once when it is too
// long to be a sound; opened, it ends at the end of its samples.
TEST_F(SoundReadingTest, AFilePaddedWithZerosOpensOrFailsAtOnce) {
  const auto samples = distinct(100000);
  const Bytes file = fixtures::wavPcm16(samples, 2, kMixRate);
  struct Case {
    uint64_t zeros;
    bool opens;
  };
  const Case cases[] = {{uint64_t{1} << 30, false}, {uint64_t{48} << 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros);
    const std::string path = write("PADDED.WAV", file);
    ASSERT_EQ(::truncate(path.c_str(), off_t(file.size() + c.zeros)), 0);
    const auto start = Clock::now();
    const SoundPtr s = GetFolderItem(path)->OpenAsSound();
    EXPECT_LT(Clock::now() - start, 5s);
    ASSERT_EQ(bool(s), c.opens);
    if (!s) continue;
    EXPECT_EQ(s->durationMs(), 2268);
    s->Play();
    Mixer::get().skip(samples.size() / kMixChannels - 1);
    EXPECT_TRUE(s->IsPlaying());
    Mixer::get().skip(1);
    EXPECT_FALSE(s->IsPlaying());
  }
}

}  // namespace
}  // namespace pf
