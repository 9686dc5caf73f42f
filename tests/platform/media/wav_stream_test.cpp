// Sounds read from their files as they play: the same samples as the whole-file decoder, the same end on every
// clock, and long files opened without decoding them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files/folder_item.h"
#include "platform/media/sound.h"
#include "support/wav_writer.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using fixtures::SineTone;
using fixtures::wav::Bytes;

class WavStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("talvore_wavstream_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Mixer::get().clear();
  }
  void TearDown() override {
    Mixer::get().clear();
    Mixer::get().setLogging(false);
    Mixer::get().takeLog();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(fixtures::wav::writeFile(path, bytes));
    return path;
  }
  std::shared_ptr<const WavStream> open(const Bytes& bytes) {
    return WavStream::open(::open(write("s.wav", bytes).c_str(), O_RDONLY | O_CLOEXEC));
  }

  fs::path dir_;
};

// Reads the whole stream in slices of the given sizes, in turn.
std::vector<int16_t> readAll(std::shared_ptr<const WavStream> s, const std::vector<size_t>& slices) {
  WavStream::Cursor c(std::move(s));
  std::vector<int16_t> out;
  for (size_t k = 0; !c.done(); ++k) {
    const size_t n = slices[k % slices.size()];
    std::vector<int16_t> buf(n * kMixChannels);
    const size_t got = c.read(buf.data(), n);
    out.insert(out.end(), buf.begin(), buf.begin() + std::ptrdiff_t(got * kMixChannels));
    if (got < n) {
      EXPECT_TRUE(c.done());
    }
  }
  return out;
}

enum class Codec { Pcm8, Pcm16, Ima, Ms };

Bytes encode(Codec codec, int channels, int rate, size_t frames, int blockAlign = 0) {
  const auto tone = fixtures::makeSineTone(SineTone{}, rate, channels, frames);
  switch (codec) {
    case Codec::Pcm8:
      return fixtures::wavPcm8(fixtures::to8Bit(tone), channels, rate);
    case Codec::Pcm16:
      return fixtures::wavPcm16(tone, channels, rate);
    case Codec::Ima:
      return fixtures::wavImaAdpcm(tone, channels, rate, blockAlign).bytes;
    case Codec::Ms:
      return fixtures::wavMsAdpcm(tone, channels, rate, blockAlign).bytes;
  }
  return {};
}

TEST_F(WavStreamTest, GivesWhatTheWholeFileDecoderGives) {
  struct Case {
    Codec codec;
    int channels, rate;
    size_t frames;
    int blockAlign;
  };
  const Case cases[] = {
      {Codec::Pcm16, 2, 44100, 9000, 0},  {Codec::Pcm16, 1, 22050, 9001, 0}, {Codec::Pcm8, 1, 11025, 5000, 0},
      {Codec::Pcm8, 2, 48000, 10000, 0},  {Codec::Pcm16, 2, 96000, 8193, 0}, {Codec::Ima, 1, 22050, 3000, 0},
      {Codec::Ima, 2, 44100, 4000, 0},    {Codec::Ima, 1, 8000, 1000, 36},   {Codec::Ms, 1, 11025, 2500, 0},
      {Codec::Ms, 2, 22050, 3000, 0},     {Codec::Ms, 2, 48000, 2000, 64},  {Codec::Pcm16, 1, 4000, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.codec) << ", " << c.channels << " ch, " << c.rate << " Hz, " << c.frames
                                    << " frames, block " << c.blockAlign);
    const Bytes bytes = encode(c.codec, c.channels, c.rate, c.frames, c.blockAlign);
    const auto whole = decodeWav(bytes);
    ASSERT_TRUE(whole);
    const auto stream = open(bytes);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->frames(), whole->frames());
    for (const std::vector<size_t>& slices : {std::vector<size_t>{512}, {1, 7, 1000, 3}, {100000}})
      ASSERT_EQ(readAll(stream, slices), whole->samples);

    // Skipping lands where reading would have.
    WavStream::Cursor c2(stream);
    const size_t skipped = c2.skip(whole->frames() / 3);
    std::vector<int16_t> rest(whole->samples.size());
    const size_t got = c2.read(rest.data(), whole->frames());
    EXPECT_EQ(skipped + got, whole->frames());
    EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + std::ptrdiff_t(got * kMixChannels),
                           whole->samples.begin() + std::ptrdiff_t(skipped * kMixChannels)));
    EXPECT_TRUE(c2.done());
  }
}

TEST_F(WavStreamTest, RefusesWhatTheWholeFileDecoderRefusesFromItsHeaders) {
  const Bytes good = encode(Codec::Ima, 1, 22050, 3000);
  ASSERT_TRUE(open(good));
  Bytes truncated(good.begin(), good.end() - 10);
  Bytes notWave = good;
  notWave[8] = 'X';
  Bytes firstBlockDamaged = good;
  const size_t data = 44 + 4;  // the fixture writes "fmt " with cbSize and samples per block, then "data"
  ASSERT_EQ(std::string(good.begin() + std::ptrdiff_t(data) - 8, good.begin() + std::ptrdiff_t(data) - 4), "data");
  firstBlockDamaged[data + 2] = 89;  // step index out of range
  Bytes eightChannels = encode(Codec::Pcm16, 1, 22050, 100);
  eightChannels[22] = 8;
  for (const Bytes& b : {truncated, notWave, firstBlockDamaged, eightChannels, Bytes{}, Bytes(good.begin(), good.begin() + 30)}) {
    EXPECT_FALSE(decodeWav(b));
    EXPECT_FALSE(open(b));
  }
  EXPECT_FALSE(WavStream::open(-1));
  EXPECT_FALSE(WavStream::open(::open(dir_.c_str(), O_RDONLY)));  // a directory
}

// A damaged block further on makes the whole-file decoder refuse the file; played as a stream, the sound ends
// before the first frame that needs the block, mixed or skipped alike.
TEST_F(WavStreamTest, DamagedBlockEndsTheSoundWhereItWouldBeNeeded) {
  const int rate = 22050;
  const auto tone = fixtures::makeSineTone(SineTone{}, rate, 1, 5000);
  const auto w = fixtures::wavImaAdpcm(tone, 1, rate);  // 505 frames a block
  Bytes damaged = w.bytes;
  const size_t data = 48, blockAlign = 256, block = 4;
  damaged[data + block * blockAlign + 2] = 200;
  EXPECT_FALSE(decodeWav(damaged));
  const auto stream = open(damaged);
  ASSERT_TRUE(stream);
  const auto whole = decodeWav(w.bytes);
  ASSERT_TRUE(whole);

  const std::vector<int16_t> played = readAll(stream, {512});
  // Output frame i needs input frames up to floor(i * rate / 44100) + 1; block 4 starts at input frame 2020.
  const size_t expectFrames = (2019 * size_t(kMixRate) + rate - 1) / rate;
  ASSERT_EQ(played.size(), expectFrames * kMixChannels);
  EXPECT_TRUE(std::equal(played.begin(), played.end(), whole->samples.begin()));

  WavStream::Cursor skipper(stream);
  size_t skipped = 0;
  while (!skipper.done()) skipped += skipper.skip(441);
  EXPECT_EQ(skipped, expectFrames);
}

TEST_F(WavStreamTest, StreamedSoundPlaysLikeADecodedOne) {
  const Bytes bytes = encode(Codec::Ms, 2, 22050, 6000);
  const auto whole = decodeWav(bytes);
  ASSERT_TRUE(whole);
  const auto stream = open(bytes);
  ASSERT_TRUE(stream);
  const SoundPtr streamed = Sound::streamed(stream, "S.WAV");
  Sound decoded(whole, "S.WAV");
  EXPECT_EQ(streamed->durationMs(), decoded.durationMs());

  // Volume applies alike (above 100 too, with its soft limit); the sound plays until its last frame is mixed, and
  // again from the start after.
  Mixer::get().setLogging(true);
  for (int volume : {100, 37, 200}) {
    SCOPED_TRACE(volume);
    for (Sound* s : {streamed.get(), &decoded}) s->Volume(volume);
    std::vector<std::vector<int16_t>> outs;
    for (Sound* s : {streamed.get(), &decoded}) {
      s->Play();
      std::vector<int16_t> out;
      int16_t buf[300 * kMixChannels];
      while (s->IsPlaying()) {
        Mixer::get().mix(buf, 300);
        out.insert(out.end(), std::begin(buf), std::end(buf));
      }
      outs.push_back(out);
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(outs[0].size(), (whole->frames() + 299) / 300 * 300 * kMixChannels);
  }
  const auto log = Mixer::get().takeLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0].name, "S.WAV");

  // Moved on without mixing (the headless clock), it ends after exactly its frames.
  streamed->Play();
  Mixer::get().skip(whole->frames() - 1);
  EXPECT_TRUE(streamed->IsPlaying());
  Mixer::get().skip(1);
  EXPECT_FALSE(streamed->IsPlaying());
}

// A long sound file opens without being decoded: the picture of its length comes from its headers, and its
// samples from the file as it plays.
TEST_F(WavStreamTest, LongSoundFilesAreStreamedFromTheFolderItem) {
  const Bytes longFile = encode(Codec::Pcm16, 2, 44100, 100000);  // 400 KB
  ASSERT_GT(longFile.size(), size_t(256) << 10);
  const std::string path = write("LONG.WAV", longFile);
  const SoundPtr s = GetFolderItem(path)->OpenAsSound();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "LONG.WAV");
  EXPECT_EQ(s->durationMs(), 2268);
  // The file is read as the sound plays: once open, its samples come from the open file even if the name goes.
  fs::remove(path);
  s->Play();
  std::vector<int16_t> out(2000 * kMixChannels);
  Mixer::get().mix(out.data(), 2000);
  const auto whole = decodeWav(longFile);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), whole->samples.begin()));

  // A long file damaged in its headers opens as nothing, as a short one does.
  Bytes bad = longFile;
  bad[22] = 3;  // three channels
  EXPECT_FALSE(GetFolderItem(write("BAD.WAV", bad))->OpenAsSound());
}

}  // namespace
}  // namespace pf
