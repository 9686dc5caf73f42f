// Sounds kept as their files hold them and converted as they are mixed: every format the decoder takes, at
// rates below, at and above the mixer's, mixes sample for sample as the same file decoded whole, and whatever
// the whole-file decoder refuses is refused too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/sound.h"
#include "support/wav_writer.h"

namespace pf {
namespace {

using fixtures::wav::Bytes;

std::span<const uint8_t> view(const Bytes& b) { return std::span<const uint8_t>(b.data(), b.size()); }

// Samples that a tone never reaches: full-scale swings between neighbours, both ends of the range, and zero.
std::vector<int16_t> extremes(size_t frames, int channels) {
  static const int16_t kValues[] = {-32768, 32767, 0, -1, 1, 32767, -32768, -32768, 12345, -12345, 32767, 32767};
  std::vector<int16_t> out;
  for (size_t i = 0; i < frames * size_t(channels); ++i) out.push_back(kValues[(i * 7 + i / 5) % std::size(kValues)]);
  return out;
}

Bytes extensiblePcm16(const std::vector<int16_t>& samples, int channels, int rate) {
  Bytes extra;
  fixtures::wav::put16(extra, 16);   // valid bits
  fixtures::wav::put32(extra, 0);    // channel mask
  fixtures::wav::put16(extra, 1);    // the sub-format: PCM ...
  extra.resize(22, 0);               // ... and the rest of its GUID
  Bytes data;
  for (int16_t s : samples) fixtures::wav::put16(data, uint16_t(s));
  const auto block = uint16_t(2 * channels);
  return fixtures::wav::riff({{"fmt ", fixtures::wav::fmtBody(0xFFFE, uint16_t(channels), uint32_t(rate), block, 16, extra)},
                              {"data", data}});
}

struct FileCase {
  std::string name;
  Bytes bytes;
  int rate;
};

std::vector<FileCase> everyFormat() {
  std::vector<FileCase> cases;
  for (int rate : {4000, 7919, 11025, 22050, 44100, 48000, 96000, 192000}) {
    for (int channels : {1, 2}) {
      const std::string tag = std::to_string(rate) + (channels == 1 ? "Mono" : "Stereo");
      const size_t frames = size_t(rate) / 20 + 3;  // 50 ms and a few frames: the last block is short
      const auto tone = fixtures::makeSineTone(fixtures::SineTone{}, rate, channels, frames);
      const auto loud = extremes(frames, channels);
      cases.push_back({"Pcm16Tone" + tag, fixtures::wavPcm16(tone, channels, rate), rate});
      cases.push_back({"Pcm16Extremes" + tag, fixtures::wavPcm16(loud, channels, rate), rate});
      cases.push_back({"Pcm8Tone" + tag, fixtures::wavPcm8(fixtures::to8Bit(tone), channels, rate), rate});
      std::vector<uint8_t> everyByte;
      for (size_t i = 0; i < frames * size_t(channels); ++i) everyByte.push_back(uint8_t(i * 97 + (i & 1) * 255));
      cases.push_back({"Pcm8EveryByte" + tag, fixtures::wavPcm8(everyByte, channels, rate), rate});
      cases.push_back({"Extensible" + tag, extensiblePcm16(loud, channels, rate), rate});
      cases.push_back({"Ima" + tag, fixtures::wavImaAdpcm(tone, channels, rate).bytes, rate});
      cases.push_back({"Ms" + tag, fixtures::wavMsAdpcm(tone, channels, rate).bytes, rate});
      cases.push_back({"MsSmallBlocks" + tag, fixtures::wavMsAdpcm(loud, channels, rate, 64 * channels).bytes, rate});
    }
  }
  return cases;
}

class WavSamplesFormats : public testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override { Mixer::get().clear(); }
  void TearDown() override { Mixer::get().clear(); }
};

TEST_P(WavSamplesFormats, ConvertsAsTheWholeFileDecoderDoes) {
  const auto whole = decodeWav(view(GetParam().bytes));
  const auto kept = decodeWavSamples(view(GetParam().bytes));
  ASSERT_TRUE(whole);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->frames(), whole->frames());
  std::vector<int16_t> rendered(kept->frames() * kMixChannels);
  kept->render(0, kept->frames(), rendered.data());
  EXPECT_EQ(rendered, whole->samples);
  // From any frame on, not only from the start.
  for (size_t from : {size_t{1}, kept->frames() / 3, kept->frames() - 1}) {
    std::vector<int16_t> part((kept->frames() - from) * kMixChannels);
    kept->render(from, kept->frames() - from, part.data());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole->samples.begin() + std::ptrdiff_t(from * kMixChannels)))
        << "from frame " << from;
  }
  // Held as the file holds it: never more than in the mixer's format at the mixer's rate or below.
  if (GetParam().rate <= kMixRate) {
    EXPECT_LE(kept->bytes(), whole->samples.size() * sizeof(int16_t));
  }
}

TEST_P(WavSamplesFormats, MixesAsTheWholeFileDecoderDoes) {
  const auto whole = decodeWav(view(GetParam().bytes));
  const auto kept = decodeWavSamples(view(GetParam().bytes));
  ASSERT_TRUE(whole && kept);
  for (int volume : {100, 37, 200}) {
    // Mixed in pieces of uneven sizes, longer than the sound in all, with a quiet second sound under it.
    auto mixed = [&](std::shared_ptr<Sound> sound) {
      Mixer& mixer = Mixer::get();
      Sound under(std::make_shared<PcmData>(PcmData{std::vector<int16_t>(4000, 700)}), "under");
      sound->Volume(volume);
      sound->Play();
      under.Play();
      std::vector<int16_t> out;
      const size_t pieces[] = {1, 511, 1024, 1500, 7};
      for (size_t k = 0; out.size() < (whole->frames() + 600) * kMixChannels; ++k) {
        std::vector<int16_t> buf(pieces[k % std::size(pieces)] * kMixChannels);
        mixer.mix(buf.data(), pieces[k % std::size(pieces)]);
        out.insert(out.end(), buf.begin(), buf.end());
      }
      EXPECT_FALSE(sound->IsPlaying());
      return out;
    };
    EXPECT_EQ(mixed(Sound::compact(kept, "kept")), mixed(std::make_shared<Sound>(whole, "whole")))
        << "volume " << volume;
  }
}

INSTANTIATE_TEST_SUITE_P(WavSamples, WavSamplesFormats, testing::ValuesIn(everyFormat()),
                         [](const auto& info) { return info.param.name; });

TEST(WavSamples, SkippingLandsWhereMixingWould) {
  const auto bytes = fixtures::wavPcm8(fixtures::to8Bit(extremes(3000, 2)), 2, 11025);
  const auto whole = decodeWav(view(bytes));
  ASSERT_TRUE(whole);
  Mixer& mixer = Mixer::get();
  mixer.clear();
  auto sound = Sound::compact(decodeWavSamples(view(bytes)), "kept");
  sound->Play();
  mixer.skip(5000);
  std::vector<int16_t> out(100 * kMixChannels);
  mixer.mix(out.data(), 100);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), whole->samples.begin() + 5000 * kMixChannels));
  EXPECT_EQ(sound->durationMs(), (int64_t(whole->frames()) * 1000 + kMixRate - 1) / kMixRate);
  mixer.skip(whole->frames());
  EXPECT_FALSE(sound->IsPlaying());
  mixer.clear();
}

// Every prefix of a file in each format, and files damaged inside, are taken or refused by both decoders alike.
TEST(WavSamples, RefusesWhatTheWholeFileDecoderRefuses) {
  const auto tone = fixtures::makeSineTone(fixtures::SineTone{}, 22050, 2, 700);
  std::vector<Bytes> files = {fixtures::wavPcm16(tone, 2, 22050), fixtures::wavPcm8(fixtures::to8Bit(tone), 2, 22050),
                              fixtures::wavImaAdpcm(tone, 2, 22050, 64).bytes,
                              fixtures::wavMsAdpcm(tone, 2, 22050, 64).bytes, extensiblePcm16(tone, 2, 22050)};
  std::vector<Bytes> damaged;
  for (const Bytes& f : files) {
    for (size_t at : {size_t{20}, size_t{22}, size_t{24}, size_t{34}, f.size() - 60, f.size() - 3}) {
      Bytes d = f;
      d[at] ^= 0xFF;
      damaged.push_back(d);
    }
  }
  size_t refused = 0;
  for (const Bytes& f : files) {
    for (size_t n = 0; n <= f.size(); ++n) {
      const std::span<const uint8_t> prefix(f.data(), n);
      ASSERT_EQ(decodeWavSamples(prefix) == nullptr, decodeWav(prefix) == nullptr) << "prefix of " << n << " bytes";
      refused += decodeWav(prefix) == nullptr;
    }
  }
  for (const Bytes& d : damaged) {
    const bool wholeRefuses = decodeWav(view(d)) == nullptr;
    EXPECT_EQ(decodeWavSamples(view(d)) == nullptr, wholeRefuses);
    refused += wholeRefuses;
  }
  EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace pf
