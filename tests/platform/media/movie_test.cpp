#include "platform/media/movie.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "support/avi_writer.h"
#include "support/media_fixture.h"
#include "support/wav_writer.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using fixtures::AviCodec;
using fixtures::AviSpec;
using fixtures::Bytes;
using fixtures::readBytes;
using fixtures::writeBytes;

size_t find(const Bytes& b, const std::string& s, size_t from) {
  for (size_t i = from; i + s.size() <= b.size(); ++i)
    if (std::equal(s.begin(), s.end(), b.begin() + std::ptrdiff_t(i))) return i;
  return std::string::npos;
}

// Overwrites the payload of video frame `k` (the k-th "00dc" chunk of the movie list), past its first two bytes,
// with a fixed pattern: the file stays well formed, the frame does not.
bool damageFrame(const fs::path& p, int k) {
  Bytes b = readBytes(p);
  size_t at = find(b, "movi", 0);
  for (int i = 0; i <= k && at != std::string::npos; ++i) at = find(b, "00dc", at + 4);
  if (at == std::string::npos) return false;
  const size_t size = b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) | (size_t(b[at + 7]) << 24);
  for (size_t i = 2; i < size && at + 8 + i < b.size(); ++i) b[at + 8 + i] = uint8_t(0xA5 ^ i);
  return writeBytes(p, b);
}

int channelDiff(uint32_t px, Color c) {
  const int r = int(px >> 16 & 0xFF), g = int(px >> 8 & 0xFF), b = int(px & 0xFF);
  return std::max({std::abs(r - c.r), std::abs(g - c.g), std::abs(b - c.b)});
}

// Checks that the picture is opaque and painted all over in `c` (lossy codecs: a small tolerance).
void expectFilled(const std::shared_ptr<const MovieFrame>& pic, Color c, const std::string& what) {
  ASSERT_NE(pic, nullptr) << what;
  int worst = 0;
  for (int y = 0; y < pic->Height(); ++y) {
    for (int x = 0; x < pic->Width(); ++x) {
      const uint32_t px = pic->pixel(x, y);
      ASSERT_EQ(px >> 24, 0xFFu) << what << " at " << x << "," << y;
      worst = std::max(worst, channelDiff(px, c));
    }
  }
  EXPECT_LE(worst, 12) << what << ": expected " << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

int64_t frameMs(const AviSpec& s, int k) {
  // Round to nearest, as the decoder side does.
  return (int64_t(k) * s.fpsDen * 1000 * 2 + s.fpsNum) / (2 * int64_t(s.fpsNum));
}

class MovieTest : public fixtures::MediaFixture {
 protected:
  // Pulls the mixer until the session's sound is done; returns everything mixed (interleaved stereo).
  static std::vector<int16_t> pullUntilDone(MovieSession& s, size_t limitFrames) {
    std::vector<int16_t> all;
    int16_t buf[64 * kMixChannels];
    while (!s.audioDone() && all.size() / kMixChannels < limitFrames) {
      Mixer::get().mix(buf, 64);
      all.insert(all.end(), std::begin(buf), std::end(buf));
    }
    return all;
  }
};

// ---- Opening

struct OpenCase {
  const char* name;
  AviSpec spec;
  int64_t durationMs;
};

TEST_F(MovieTest, OpensAndMeasuresFixtures) {
  auto spec = [](int w, int h, int frames, int fpsNum, int fpsDen, AviCodec codec, int audioMs, int rate = 44100,
                 int channels = 2) {
    AviSpec s;
    s.width = w, s.height = h, s.frames = frames, s.fpsNum = fpsNum, s.fpsDen = fpsDen, s.codec = codec;
    s.audioMs = audioMs, s.audioRate = rate, s.audioChannels = channels;
    return s;
  };
  const OpenCase cases[] = {
      {"silent_10fps", spec(32, 24, 6, 10, 1, AviCodec::Mpeg4, -1), 600},
      {"silent_15fps_uneven_ms", spec(48, 32, 10, 15, 1, AviCodec::Mpeg4, -1), 667},
      {"ntsc_rate", spec(32, 24, 5, 30000, 1001, AviCodec::Mpeg4, -1), 167},
      {"one_frame", spec(16, 16, 1, 4, 1, AviCodec::Mjpeg, -1), 250},
      {"sound_outlasts_picture", spec(40, 30, 4, 25, 1, AviCodec::Mjpeg, 1000), 1000},
      {"picture_outlasts_sound", spec(32, 24, 7, 5, 1, AviCodec::Mpeg4, 500), 1400},
      {"mono_22k_sound", spec(32, 24, 3, 10, 1, AviCodec::Mpeg4, 333, 22050, 1), 333},
      {"sound_ends_with_picture", spec(32, 24, 8, 8, 1, AviCodec::Mpeg4, 1000), 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeAvi(std::string(c.name) + ".avi", c.spec);
    const MoviePtr m = Movie::open(path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->path(), path);
    EXPECT_EQ(m->width(), c.spec.width);
    EXPECT_EQ(m->height(), c.spec.height);
    EXPECT_EQ(m->hasAudio(), c.spec.audioMs >= 0);
    EXPECT_EQ(m->durationMs(), c.durationMs);
  }
}

TEST_F(MovieTest, BadInputsGiveNil) {
  AviSpec good;
  good.frames = 12;
  good.audioMs = 1200;
  const Bytes goodBytes = readBytes(writeAvi("good.avi", good));
  ASSERT_GT(goodBytes.size(), 1000u);

  writeFile("empty.avi", {});
  writeFile("half.avi", Bytes(goodBytes.begin(), goodBytes.begin() + std::ptrdiff_t(goodBytes.size() / 2)));
  // Cut where a chunk starts: no packet is short, only the frame count in the header tells.
  size_t chunk = find(goodBytes, "movi", 0);
  for (int i = 0; i < 7 && chunk != std::string::npos; ++i) chunk = find(goodBytes, "00dc", chunk + 4);
  ASSERT_NE(chunk, std::string::npos);
  writeFile("cut_between_chunks.avi", Bytes(goodBytes.begin(), goodBytes.begin() + std::ptrdiff_t(chunk)));
  // Cut inside the last sound chunk: every frame is there, the last packet is short.
  const size_t index = find(goodBytes, "idx1", chunk);
  ASSERT_NE(index, std::string::npos);
  size_t lastSound = std::string::npos;
  for (size_t at = find(goodBytes, "01wb", chunk); at < index; at = find(goodBytes, "01wb", at + 4)) lastSound = at;
  ASSERT_NE(lastSound, std::string::npos);
  writeFile("cut_in_last_chunk.avi", Bytes(goodBytes.begin(), goodBytes.begin() + std::ptrdiff_t(lastSound + 20)));
  writeFile("header_only.avi", Bytes(goodBytes.begin(), goodBytes.begin() + 512));
  std::mt19937 rng(7);
  Bytes noise(8192);
  for (auto& b : noise) b = uint8_t(rng());
  writeFile("noise.avi", noise);
  Bytes riffNoise(12 + noise.size());  // a RIFF AVI signature, then noise
  std::copy_n(goodBytes.begin(), 12, riffNoise.begin());
  std::copy(noise.begin(), noise.end(), riffNoise.begin() + 12);
  writeFile("riff_noise.avi", riffNoise);
  fs::create_directories(dir() / "folder.avi");
  ASSERT_EQ(::mkfifo((dir() / "fifo.avi").c_str(), 0600), 0);
  const std::vector<int16_t> tone(4410 * 2, 1000);
  ASSERT_TRUE(fixtures::wav::writeFile(file("sound.avi"), fixtures::wavPcm16(tone, 2, 44100)));
  AviSpec audioOnly;
  audioOnly.video = false;
  audioOnly.audioMs = 500;
  writeAvi("audio_only.avi", audioOnly);
  AviSpec noFrames;
  noFrames.frames = 0;
  writeAvi("no_frames.avi", noFrames);
  AviSpec noFramesWithSound = noFrames;
  noFramesWithSound.audioMs = 500;
  writeAvi("no_frames_with_sound.avi", noFramesWithSound);
  AviSpec broken;
  broken.codec = AviCodec::Mjpeg;
  const std::string brokenPath = writeAvi("first_frame_damaged.avi", broken);
  ASSERT_TRUE(damageFrame(brokenPath, 0));

  const char* names[] = {"missing.avi",
                         "empty.avi",
                         "half.avi",
                         "cut_between_chunks.avi",
                         "cut_in_last_chunk.avi",
                         "header_only.avi",
                         "noise.avi",
                         "riff_noise.avi",
                         "folder.avi",
                         "fifo.avi",
                         "sound.avi",
                         "audio_only.avi",
                         "no_frames.avi",
                         "no_frames_with_sound.avi",
                         "first_frame_damaged.avi"};
  // Should the FIFO ever be opened for reading, this writer lets the open return (and shows that it happened)
  // instead of leaving the test hanging.
  std::atomic<bool> done{false}, fifoOpened{false};
  std::thread unblocker([&] {
    const std::string fifo = file("fifo.avi");
    while (!done) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        fifoOpened = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (const char* n : names) {
    EXPECT_EQ(Movie::open(file(n)), nullptr) << n;
  }
  done = true;
  unblocker.join();
  EXPECT_FALSE(fifoOpened) << "the FIFO was opened";
  EXPECT_EQ(Movie::open(""), nullptr);
  EXPECT_EQ(Movie::open(dir().string() + "/"), nullptr);
  // The good file itself opens: the failures above are the damage, not the fixture.
  EXPECT_NE(Movie::open(file("good.avi")), nullptr);
}

TEST_F(MovieTest, NameWithColonIsAFileNotAUrl) {
  AviSpec s;
  const std::string path = writeAvi("data:movie.avi", s);
  EXPECT_NE(Movie::open(path), nullptr);
}

// ---- Pictures and timing

class MovieCodecTest : public MovieTest, public ::testing::WithParamInterface<AviCodec> {};

TEST_P(MovieCodecTest, EveryFrameDecodesInItsColourAtItsTime) {
  AviSpec s;
  s.width = 40;
  s.height = 30;
  s.frames = 10;
  s.fpsNum = 15;
  s.codec = GetParam();
  const MoviePtr m = Movie::open(writeAvi("colours.avi", s));
  ASSERT_NE(m, nullptr);
  auto session = m->start();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->frame(), nullptr);

  uint64_t version = 0;
  for (int k = 0; k < s.frames; ++k) {
    ASSERT_EQ(session->nextFrameMs(), frameMs(s, k)) << "frame " << k;
    ASSERT_TRUE(session->advanceTo(frameMs(s, k)));
    const std::shared_ptr<const MovieFrame> pic = session->frame();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), s.width);
    EXPECT_EQ(pic->Height(), s.height);
    EXPECT_GT(pic->version(), version) << "frame " << k << " did not touch the picture";
    version = pic->version();
    expectFilled(pic, fixtures::aviFrameColor(s, k), "frame " + std::to_string(k));
  }
  EXPECT_EQ(session->nextFrameMs(), -1);
  // Past the end nothing changes and nothing fails.
  EXPECT_TRUE(session->advanceTo(m->durationMs() + 1000));
  EXPECT_EQ(session->frame()->version(), version);
}

INSTANTIATE_TEST_SUITE_P(Codecs, MovieCodecTest, ::testing::Values(AviCodec::Mpeg4, AviCodec::Mjpeg),
                         [](const auto& info) { return info.param == AviCodec::Mpeg4 ? "Mpeg4" : "Mjpeg"; });

TEST_F(MovieTest, AdvancingLateSkipsToTheFrameDueNow) {
  AviSpec s;
  s.frames = 10;
  s.fpsNum = 15;  // frames at 0, 67, 133, 200, 267, ...
  const MoviePtr m = Movie::open(writeAvi("late.avi", s));
  ASSERT_NE(m, nullptr);
  auto session = m->start();
  ASSERT_NE(session, nullptr);

  ASSERT_TRUE(session->advanceTo(250));
  expectFilled(session->frame(), fixtures::aviFrameColor(s, 3), "frame due at 250");
  EXPECT_EQ(session->nextFrameMs(), 267);
  // A time just short of the next frame keeps the current one.
  const uint64_t v = session->frame()->version();
  ASSERT_TRUE(session->advanceTo(266));
  EXPECT_EQ(session->frame()->version(), v);
  ASSERT_TRUE(session->advanceTo(267));
  expectFilled(session->frame(), fixtures::aviFrameColor(s, 4), "frame due at 267");
  // Far past the end: the last frame.
  ASSERT_TRUE(session->advanceTo(100000));
  expectFilled(session->frame(), fixtures::aviFrameColor(s, 9), "last frame");
  EXPECT_EQ(session->nextFrameMs(), -1);
}

TEST_F(MovieTest, SessionsAreIndependentAndStartAtTheBeginning) {
  AviSpec s;
  s.frames = 5;
  const MoviePtr m = Movie::open(writeAvi("twice.avi", s));
  ASSERT_NE(m, nullptr);
  auto a = m->start();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->advanceTo(300));
  auto b = m->start();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->nextFrameMs(), 0);
  ASSERT_TRUE(b->advanceTo(0));
  expectFilled(b->frame(), fixtures::aviFrameColor(s, 0), "second session");
  expectFilled(a->frame(), fixtures::aviFrameColor(s, 3), "first session");
  EXPECT_NE(a->frame(), b->frame());
}

TEST_F(MovieTest, DamagedFrameEndsTheSessionWhenItIsDue) {
  AviSpec s;
  s.codec = AviCodec::Mjpeg;
  s.frames = 6;
  s.fpsNum = 10;
  const MoviePtr m = Movie::open(writeAvi("damaged.avi", s));
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(damageFrame(m->path(), 3));
  auto session = m->start();
  ASSERT_NE(session, nullptr);

  ASSERT_TRUE(session->advanceTo(250));
  expectFilled(session->frame(), fixtures::aviFrameColor(s, 2), "frame before the damage");
  EXPECT_EQ(session->nextFrameMs(), 300);
  EXPECT_FALSE(session->advanceTo(300));
  EXPECT_EQ(session->nextFrameMs(), -1);
  EXPECT_FALSE(session->advanceTo(400));
  // The last good frame stays on show.
  expectFilled(session->frame(), fixtures::aviFrameColor(s, 2), "after the failure");
}

// What one play of a session gives: each picture with its time, how the picture ended (the time of a frame that
// failed, or -1), and all its sound as the mixer mixes it.
struct PlayRecord {
  std::vector<int64_t> times;
  std::vector<std::vector<uint32_t>> pictures;
  int64_t failedAt = -1;
  std::vector<int16_t> sound;
  bool operator==(const PlayRecord&) const = default;
};

PlayRecord recordPlay(MovieSession& s) {
  PlayRecord r;
  for (int64_t t = s.nextFrameMs(); t >= 0; t = s.nextFrameMs()) {
    if (!s.advanceTo(t)) {
      r.failedAt = t;
      break;
    }
    const auto f = s.frame();
    r.times.push_back(t);
    r.pictures.emplace_back();
    for (int y = 0; y < f->Height(); ++y) r.pictures.back().insert(r.pictures.back().end(), f->row(y), f->row(y) + f->Width());
  }
  s.startAudio();
  int16_t buf[64 * kMixChannels];
  while (!s.audioDone() && r.sound.size() < size_t(kMixRate) * 10) {
    Mixer::get().mix(buf, 64);
    r.sound.insert(r.sound.end(), std::begin(buf), std::end(buf));
  }
  return r;
}

// A session started over plays exactly what a new session plays, whenever it is started over: after its end, in
// the middle of its picture and sound, after stop(), and after a frame that failed.
TEST_F(MovieTest, RestartPlaysWhatANewSessionPlays) {
  struct Case {
    const char* name;
    AviCodec codec;
    int audioMs, audioRate, audioChannels;
    int damagedFrame;  // -1 for none
  };
  const Case cases[] = {{"mpeg4_stereo", AviCodec::Mpeg4, 650, 44100, 2, -1},
                        {"mjpeg_mono_resampled", AviCodec::Mjpeg, 730, 22050, 1, -1},
                        {"mpeg4_silent", AviCodec::Mpeg4, -1, 44100, 2, -1},
                        {"mjpeg_damaged", AviCodec::Mjpeg, 400, 11025, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AviSpec s;
    s.width = 36;
    s.height = 20;
    s.frames = 7;
    s.fpsNum = 12;
    s.codec = c.codec;
    s.pattern = true;
    s.audioMs = c.audioMs;
    s.audioRate = c.audioRate;
    s.audioChannels = c.audioChannels;
    const MoviePtr m = Movie::open(writeAvi(std::string(c.name) + ".avi", s));
    ASSERT_NE(m, nullptr);
    if (c.damagedFrame >= 0) {
      ASSERT_TRUE(damageFrame(m->path(), c.damagedFrame));
    }

    auto fresh = m->start();
    ASSERT_NE(fresh, nullptr);
    const PlayRecord want = recordPlay(*fresh);
    fresh.reset();
    ASSERT_FALSE(want.times.empty());
    EXPECT_EQ(want.failedAt >= 0, c.damagedFrame >= 0);
    EXPECT_EQ(want.sound.empty(), c.audioMs < 0);

    auto session = m->start();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(recordPlay(*session) == want) << "first play";
    for (int play = 2; play <= 4; ++play) {
      SCOPED_TRACE(testing::Message() << "play " << play);
      if (play == 3) {  // broken off in the middle
        ASSERT_TRUE(session->restart());
        ASSERT_TRUE(session->advanceTo(200));
        session->startAudio();
        int16_t buf[1000 * kMixChannels];
        Mixer::get().mix(buf, 1000);
      }
      if (play == 4) session->stop();
      ASSERT_TRUE(session->restart());
      EXPECT_EQ(Mixer::get().activeCount(), 0u);
      EXPECT_EQ(session->audioDone(), c.audioMs < 0);
      EXPECT_TRUE(recordPlay(*session) == want);
    }
  }
}

TEST_F(MovieTest, StartFailsOnceTheFileIsGone) {
  AviSpec s;
  const MoviePtr m = Movie::open(writeAvi("gone.avi", s));
  ASSERT_NE(m, nullptr);
  fs::remove(m->path());
  EXPECT_EQ(m->start(), nullptr);
  // Replaced by a directory of the same name.
  fs::create_directories(m->path());
  EXPECT_EQ(m->start(), nullptr);
}

// ---- Sound

TEST_F(MovieTest, SoundAtTheMixRatePlaysSampleForSample) {
  AviSpec s;
  s.frames = 4;
  s.audioMs = 700;  // 30870 frames
  const MoviePtr m = Movie::open(writeAvi("sound.avi", s));
  ASSERT_NE(m, nullptr);
  auto session = m->start();
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(session->audioDone());

  // Nothing plays before startAudio.
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
  session->startAudio();
  session->startAudio();  // a second call adds nothing
  EXPECT_EQ(Mixer::get().activeCount(), 1u);

  const size_t expected = size_t(fixtures::aviAudioFrames(s));
  const std::vector<int16_t> out = pullUntilDone(*session, expected * 2);
  ASSERT_TRUE(session->audioDone());
  ASSERT_GE(out.size() / kMixChannels, expected);
  for (size_t i = 0; i < expected; ++i) {
    const int16_t want = (i / 50) % 2 ? int16_t(-fixtures::kAviToneLevel) : fixtures::kAviToneLevel;
    ASSERT_EQ(out[2 * i], want) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], want) << "frame " << i;
  }
  for (size_t i = expected * kMixChannels; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "after the end, " << i;
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
}

TEST_F(MovieTest, SoundAtOtherRatesIsResampledToItsLength) {
  struct Case {
    int rate, channels, ms;
  };
  for (const Case c : {Case{22050, 1, 500}, Case{11025, 2, 300}, Case{48000, 2, 250}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    AviSpec s;
    s.frames = 2;
    s.audioRate = c.rate;
    s.audioChannels = c.channels;
    s.audioMs = c.ms;
    const MoviePtr m = Movie::open(writeAvi("rate.avi", s));
    ASSERT_NE(m, nullptr);
    auto session = m->start();
    ASSERT_NE(session, nullptr);
    session->startAudio();
    const size_t expected = size_t(c.ms) * kMixRate / 1000;
    const std::vector<int16_t> out = pullUntilDone(*session, expected * 2);
    ASSERT_TRUE(session->audioDone());
    size_t last = 0;  // one past the last frame with sound in it
    for (size_t i = 0; i < out.size() / kMixChannels; ++i)
      if (out[2 * i] != 0 || out[2 * i + 1] != 0) last = i + 1;
    EXPECT_NEAR(double(last), double(expected), 4.0);
    // Both channels carry the tone (mono is copied to both) at its level. Resampling rings at every edge of the
    // square wave, so the level is an average over the middle of the sound.
    for (size_t i = 0; i < out.size() / kMixChannels; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
    double sum = 0;
    for (size_t i = expected / 4; i < expected * 3 / 4; ++i) sum += std::abs(int(out[2 * i]));
    EXPECT_NEAR(sum / double(expected / 2), fixtures::kAviToneLevel, 400);
  }
}

TEST_F(MovieTest, MovieWithoutSoundIsAudioDoneFromTheStart) {
  AviSpec s;
  const MoviePtr m = Movie::open(writeAvi("silent.avi", s));
  ASSERT_NE(m, nullptr);
  auto session = m->start();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->audioDone());
  session->startAudio();
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
}

TEST_F(MovieTest, StopAndDestructionTakeTheSoundOutOfTheMixer) {
  AviSpec s;
  s.audioMs = 2000;
  const MoviePtr m = Movie::open(writeAvi("long.avi", s));
  ASSERT_NE(m, nullptr);

  auto a = m->start();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->advanceTo(0));
  a->startAudio();
  int16_t buf[128 * kMixChannels];
  Mixer::get().mix(buf, 128);
  EXPECT_NE(buf[0], 0);
  a->stop();
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
  EXPECT_TRUE(a->audioDone());
  EXPECT_EQ(a->nextFrameMs(), -1);
  EXPECT_NE(a->frame(), nullptr);  // the last frame shown stays
  a->stop();                       // stopping twice is harmless

  auto b = m->start();
  ASSERT_NE(b, nullptr);
  b->startAudio();
  EXPECT_EQ(Mixer::get().activeCount(), 1u);
  b.reset();
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
}

// A small file whose sound track claims 10 samples a second (or 1) was resampled whole when a play started: 891 MB
// and seconds on the event loop, or a failed allocation. Such a track counts as no sound: the picture plays alone,
// for its own length.
TEST_F(MovieTest, SoundWithAnAbsurdRateCountsAsNone) {
  for (int rate : {10, 1, 200000}) {
    SCOPED_TRACE(rate);
    AviSpec s;
    s.frames = 6;
    s.audioRate = rate;
    s.audioChannels = 1;
    s.audioMs = int(int64_t(20000) * 1000 / rate);  // 20000 samples
    const MoviePtr m = Movie::open(writeAvi("absurd.avi", s));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->hasAudio());
    EXPECT_EQ(m->durationMs(), 600);
    auto session = m->start();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->audioDone());
    session->startAudio();
    EXPECT_EQ(Mixer::get().activeCount(), 0u);
  }
}

// The sound is decoded as it is mixed, a slice at a time: starting a play of a movie with half a minute of sound
// holds a small part of it, and mixing or passing over it (the headless clock) ends on the same frame.
TEST_F(MovieTest, SoundIsDecodedAsItPlays) {
  AviSpec s;
  s.frames = 3;
  s.audioMs = 30000;  // 5.3 MB of samples
  const MoviePtr m = Movie::open(writeAvi("long_sound.avi", s));
  ASSERT_NE(m, nullptr);
  const size_t before = mallinfo2().uordblks;
  auto session = m->start();
  ASSERT_NE(session, nullptr);
  session->startAudio();
  int16_t buf[512 * kMixChannels];
  for (int k = 0; k < 100; ++k) Mixer::get().mix(buf, 512);
  EXPECT_LT(mallinfo2().uordblks, before + (size_t(2) << 20));
  EXPECT_FALSE(session->audioDone());
  session.reset();

  AviSpec shortSound;
  shortSound.audioMs = 700;
  shortSound.audioRate = 22050;
  const MoviePtr m2 = Movie::open(writeAvi("short_sound.avi", shortSound));
  ASSERT_NE(m2, nullptr);
  size_t mixed = 0, skipped = 0;
  auto a = m2->start();
  ASSERT_NE(a, nullptr);
  a->startAudio();
  while (!a->audioDone()) {
    Mixer::get().mix(buf, 100);
    mixed += 100;
  }
  auto b = m2->start();
  ASSERT_NE(b, nullptr);
  b->startAudio();
  while (!b->audioDone()) {
    Mixer::get().skip(100);
    skipped += 100;
  }
  EXPECT_EQ(mixed, skipped);
  EXPECT_NEAR(double(mixed), 700 * 44.1, 100.0);
}

}  // namespace
}  // namespace pf
