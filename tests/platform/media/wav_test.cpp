/*
 * Tests the whole-file WAV decoder, decodeWav. Files in 8-bit and 16-bit PCM, IMA ADPCM and MS
 * ADPCM, at rates from 4000 to 192000 Hz, must come out as interleaved stereo at kMixRate,
 * linearly interpolated from the samples an exact decoder gives at the file's rate. Hand-built
 * blocks pin down each codec's bit layout without relying on the fixture encoders. RIFF layout
 * variants must still decode. Malformed, oversized, truncated or randomly damaged files must give
 * null and must never read outside the buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/media/sound.h"
#include "support/wav_writer.h"

namespace pf {
namespace {

using fixtures::SineTone;
using fixtures::wav::Bytes;
using fixtures::wav::Chunk;
using fixtures::wav::fmtBody;
using fixtures::wav::put16;
using fixtures::wav::riff;

// A null result is how the decoder refuses a file, so every test checks it before dereferencing.
std::shared_ptr<const PcmData> decode(const Bytes& b) { return decodeWav(std::span<const uint8_t>(b.data(), b.size())); }

// Left and right of output frame i.
int16_t left(const PcmData& p, size_t i) { return p.samples[2 * i]; }
// Output is interleaved two samples per frame, so frame i sits at 2i and 2i+1; there is no bounds
// check, and callers keep i below frames().
int16_t right(const PcmData& p, size_t i) { return p.samples[2 * i + 1]; }

// ---- Decoding what each format holds

enum class Codec { Pcm8, Pcm16, Ima, Ms };

// The name becomes the gtest parameter name, so it may hold only letters, digits and underscores.
struct GoodCase {
  const char* name;
  Codec codec;
  int rate;
  int channels;
  double maxRmsError;  // against the ideal tone, after coding and resampling
};

// What the file holds and what a correct decoder gives at the file's rate (interleaved by the file's channels).
struct Encoded {
  Bytes bytes;
  // This is still at the file's rate and in its channel count, before any resampling to the mix
  // format.
  std::vector<int16_t> atFileRate;
};

// Returns the file bytes together with what an exact decoder must give for them. PCM16 is
// lossless, so the input samples themselves are expected; the ADPCM fixtures report their own
// decoded output.
Encoded encode(Codec codec, const std::vector<int16_t>& samples, int channels, int rate) {
  switch (codec) {
    case Codec::Pcm8: {
      const auto u8 = fixtures::to8Bit(samples);
      std::vector<int16_t> expect;
      // An unsigned byte is re-centred and scaled: 0 gives -32768, 128 gives 0 and 255 gives
      // 32512, the same mapping EightBitIsUnsignedAroundMidpoint checks.
      for (uint8_t v : u8) expect.push_back(static_cast<int16_t>((v - 128) * 256));
      return {fixtures::wavPcm8(u8, channels, rate), expect};
    }
    case Codec::Pcm16:
      return {fixtures::wavPcm16(samples, channels, rate), samples};
    case Codec::Ima: {
      auto w = fixtures::wavImaAdpcm(samples, channels, rate);
      return {w.bytes, w.decoded};
    }
    case Codec::Ms: {
      auto w = fixtures::wavMsAdpcm(samples, channels, rate);
      return {w.bytes, w.decoded};
    }
  }
  // Reached only for a value outside the enum, and then yields empty bytes and no samples.
  return {};
}

class WavDecodeGood : public testing::TestWithParam<GoodCase> {};

TEST_P(WavDecodeGood, DecodesToStereoAtMixRate) {
  const GoodCase& c = GetParam();
  SineTone tone;
  // For example, 0.2 s at 22050 Hz is 4410 input frames.
  const size_t inFrames = static_cast<size_t>(c.rate) / 5;  // 0.2 s
  const Encoded enc = encode(c.codec, fixtures::makeSineTone(tone, c.rate, c.channels, inFrames), c.channels, c.rate);
  const auto pcm = decode(enc.bytes);
  ASSERT_TRUE(pcm);

  // This can exceed inFrames because the ADPCM encoders pad the last block.
  const size_t srcFrames = enc.atFileRate.size() / static_cast<size_t>(c.channels);
  // The length is scaled to the mix rate and rounded to nearest. For example, 4410 frames at 22050
  // Hz give 8820, and 800 frames at 4000 Hz give 8820.
  const auto expectFrames = static_cast<size_t>(std::llround(static_cast<double>(srcFrames) * kMixRate / c.rate));
  ASSERT_EQ(pcm->frames(), expectFrames);
  ASSERT_EQ(pcm->samples.size(), 2 * expectFrames);

  // Sample for sample: the decoder's exact output, linearly interpolated at i * rate / 44100.
  auto source = [&](size_t frame, int ch) {
    // Both indices are clamped, so a mono file feeds both output channels and k + 1 past the end
    // repeats the last frame, which keeps the tail flat.
    return enc.atFileRate[std::min(frame, srcFrames - 1) * static_cast<size_t>(c.channels) +
                          static_cast<size_t>(std::min(ch, c.channels - 1))];
  };
  double err2 = 0;
  for (size_t i = 0; i < pcm->frames(); ++i) {
    // x is the fractional source position. At 22050 Hz and i = 3, x = 1.5, so k = 1, frac = 0.5,
    // and want is the midpoint of source frames 1 and 2.
    const double x = static_cast<double>(i) * c.rate / kMixRate;
    const auto k = static_cast<size_t>(x);
    const double frac = x - static_cast<double>(k);
    for (int ch = 0; ch < 2; ++ch) {
      const double want = source(k, ch) + (source(k + 1, ch) - source(k, ch)) * frac;
      const int got = ch == 0 ? left(*pcm, i) : right(*pcm, i);
      // A tolerance of one step allows for the decoder rounding its interpolated value.
      ASSERT_NEAR(got, want, 1.0) << "frame " << i << " channel " << ch;
      // The bound uses integer division, so it stops at or before the last output frame the
      // unpadded tone covers.
      if (i < inFrames * kMixRate / static_cast<size_t>(c.rate)) {  // leave out the encoders' padding
        // A mono tone is compared on channel 0 for both output channels, matching how source()
        // duplicates it.
        const double ideal = tone.at(c.channels == 1 ? 0 : ch, static_cast<double>(i) / kMixRate);
        err2 += (got - ideal) * (got - ideal);
      }
    }
  }
  // And close to the tone itself, which catches a codec whose encoder and decoder share one mistake.
  EXPECT_LT(std::sqrt(err2 / (2.0 * static_cast<double>(pcm->frames()))), c.maxRmsError);
}

// The allowed RMS error grows as the rate falls and the codec gets lossier, from 1 for lossless
// PCM16 at 44100 Hz up to 950 for IMA at 8000 Hz.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavDecodeGood,
    testing::Values(GoodCase{"pcm16_mono_44100", Codec::Pcm16, 44100, 1, 1},
                    GoodCase{"pcm16_stereo_44100", Codec::Pcm16, 44100, 2, 1},
                    GoodCase{"pcm16_stereo_22050", Codec::Pcm16, 22050, 2, 25},
                    GoodCase{"pcm16_mono_48000", Codec::Pcm16, 48000, 1, 5},
                    GoodCase{"pcm16_stereo_4000", Codec::Pcm16, 4000, 2, 600},
                    GoodCase{"pcm16_mono_192000", Codec::Pcm16, 192000, 1, 1},
                    GoodCase{"pcm8_mono_11025", Codec::Pcm8, 11025, 1, 120},
                    GoodCase{"pcm8_stereo_44100", Codec::Pcm8, 44100, 2, 110},
                    GoodCase{"pcm8_stereo_8000", Codec::Pcm8, 8000, 2, 180},
                    GoodCase{"ima_mono_44100", Codec::Ima, 44100, 1, 120},
                    GoodCase{"ima_stereo_22050", Codec::Ima, 22050, 2, 300},
                    GoodCase{"ima_mono_8000", Codec::Ima, 8000, 1, 950},
                    GoodCase{"ms_mono_44100", Codec::Ms, 44100, 1, 8},
                    GoodCase{"ms_stereo_11025", Codec::Ms, 11025, 2, 120},
                    GoodCase{"ms_stereo_96000", Codec::Ms, 96000, 2, 8}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// ---- Hand-worked blocks: the bit layouts themselves, independent of the fixture encoders

Bytes imaFile(int channels, uint16_t blockAlign, const Bytes& data) {
  // The format is tag 0x11, 44100 Hz and 4 bits per sample with no extra bytes, so the samples per
  // block come from the block align. At 44100 Hz the output frames equal the file frames, which
  // makes hand counts exact.
  return riff({{"fmt ", fmtBody(0x11, static_cast<uint16_t>(channels), 44100, blockAlign, 4)}, {"data", data}});
}

Bytes msFile(int channels, uint16_t blockAlign, const Bytes& data) {
  // The format is tag 2 with no coefficient table, yet the tests below still decode predictors 0,
  // 1 and 5 with standard coefficients; an explicit table of zero entries is refused elsewhere.
  return riff({{"fmt ", fmtBody(2, static_cast<uint16_t>(channels), 44100, blockAlign, 4)}, {"data", data}});
}

// For a mono file both output channels carry the same values, which the tests rely on when they
// compare channel 1.
std::vector<int16_t> channel(const PcmData& p, int ch) {
  std::vector<int16_t> out;
  for (size_t i = 0; i < p.frames(); ++i) out.push_back(ch == 0 ? left(p, i) : right(p, i));
  return out;
}

// Block align 8 is a 4-byte header plus 4 data bytes, giving 8 nibbles. With the header sample
// that makes 9 frames.
TEST(WavImaAdpcm, MonoBlockLowNibbleFirstWithSignAndStepAdaptation) {
  // Header: sample 0, step index 0. Nibbles in order 7, 0, F, 0, 0, 0, 0, 0.
  //   7: step 7 -> 7/8 + 7 + 7/2 + 7/4 = 11; index 8.   0: step 16 -> +2 = 13; index 7.
  //   F: step 14 -> -(1 + 14 + 7 + 3) = -12; index 15.  then +3, +3, +3, +2, +2 at steps 31, 28, 25, 23, 21.
  const auto pcm = decode(imaFile(1, 8, {0, 0, 0, 0, 0x07, 0x0F, 0x00, 0x00}));
  ASSERT_TRUE(pcm);
  // The first value is the header sample itself, and each later value follows one nibble of the
  // walk above.
  const std::vector<int16_t> want = {0, 11, 13, -12, -9, -6, -3, -1, 1};
  EXPECT_EQ(channel(*pcm, 0), want);
  EXPECT_EQ(channel(*pcm, 1), want);
}

// Block align 16 holds two 4-byte headers and then one 4-byte group per channel in turn. Each
// channel gets 8 nibbles plus its header sample, 9 frames.
TEST(WavImaAdpcm, StereoBlockKeepsEachChannelsGroupApart) {
  // Headers: left 100 at index 0, right -100 at index 0; then 4 bytes of left nibbles, 4 bytes of right nibbles.
  Bytes data;
  put16(data, 100);
  data.insert(data.end(), {0, 0});
  put16(data, static_cast<uint16_t>(-100));
  data.insert(data.end(), {0, 0});
  data.insert(data.end(), {0x07, 0x00, 0x00, 0x00});  // left
  // Nibble 0 lowers the step index, but it is clamped at 0, so the right channel never moves from
  // -100.
  data.insert(data.end(), {0x00, 0x00, 0x00, 0x00});  // right: step 7 adds 0 each time
  const auto pcm = decode(imaFile(2, 16, data));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(channel(*pcm, 0), (std::vector<int16_t>{100, 111, 113, 114, 115, 116, 117, 118, 119}));
  EXPECT_EQ(channel(*pcm, 1), std::vector<int16_t>(9, -100));
}

// Block align 9 is a 7-byte header (predictor, delta, two samples) plus 2 data bytes. That gives 4
// nibbles, 6 frames in all.
TEST(WavMsAdpcm, MonoBlockHeaderSamplesThenHighNibbleFirst) {
  // Predictor 0 (256, 0), delta 16, first sample 100, second sample 50 (played first).
  //   1: 100 + 16 = 116.  F (-1): 116 - 16 = 100.  8 (-8): 100 - 128 = -28, delta 48.  0: -28.
  Bytes data = {0};
  put16(data, 16);
  put16(data, 100);
  put16(data, 50);
  // 0x1F yields nibble 1 and then F; 0x80 yields 8 and then 0.
  data.insert(data.end(), {0x1F, 0x80});
  const auto pcm = decode(msFile(1, 9, data));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(channel(*pcm, 0), (std::vector<int16_t>{50, 100, 116, 100, -28, -28}));
}

// Flooring matters here. -1380 / 256 is -5.39, so an arithmetic shift gives -6 where truncation
// toward zero would give -5. The next prediction, -2760 + 624 = -2136, floors to -9.
TEST(WavMsAdpcm, PredictionRoundsDownLikeAnArithmeticShift) {
  // Predictor 5 (460, -208) from -3, 0: (-3 * 460) >> 8 = -6, then (-6 * 460 + -3 * -208) >> 8 = -9.
  Bytes data = {5};
  put16(data, 16);
  put16(data, static_cast<uint16_t>(-3));
  put16(data, 0);
  data.insert(data.end(), {0x00});
  const auto pcm = decode(msFile(1, 8, data));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(channel(*pcm, 0), (std::vector<int16_t>{0, -3, -6, -9}));
}

// Block align 15 is two 7-byte headers plus one data byte. Its high nibble goes to the left
// channel and its low nibble to the right.
TEST(WavMsAdpcm, StereoHeaderFieldsAlternateChannels) {
  // Predictors, deltas, first samples and second samples, each left then right; one byte: left 1, right 0.
  Bytes data = {0, 1};
  put16(data, 16);
  put16(data, 16);
  put16(data, 100);
  put16(data, static_cast<uint16_t>(-100));
  put16(data, 50);
  put16(data, static_cast<uint16_t>(-50));
  data.push_back(0x10);
  const auto pcm = decode(msFile(2, 15, data));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(channel(*pcm, 0), (std::vector<int16_t>{50, 100, 116}));
  // Right uses predictor 1 (512, -256): 2 * -100 - -50 = -150.
  EXPECT_EQ(channel(*pcm, 1), (std::vector<int16_t>{-50, -100, -150}));
}

// ---- The RIFF structure

Bytes pcm16Fmt(int channels = 1, uint32_t rate = 44100) {
  // A mono PCM16 format by default: tag 1 and 2 bytes per channel per frame.
  return fmtBody(1, static_cast<uint16_t>(channels), rate, static_cast<uint16_t>(2 * channels), 16);
}

Bytes pcm16Data(std::initializer_list<int16_t> samples) {
  Bytes out;
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

// Each layout must decode to the same three mono frames, copied to both output channels.
TEST(WavStructure, SkipsUnknownAndOddChunksAndTakesFmtAfterData) {
  const Bytes data = pcm16Data({1000, -1000, 2000});
  const Bytes odd = {1, 2, 3};  // padded to four bytes on disk
  struct Layout {
    const char* name;
    Bytes file;
  };
  const std::vector<Layout> layouts = {
      {"plain", riff({{"fmt ", pcm16Fmt()}, {"data", data}})},
      {"odd chunk first", riff({{"LIST", odd}, {"fmt ", pcm16Fmt()}, {"junk", odd}, {"data", data}})},
      {"fmt after data", riff({{"data", data}, {"fmt ", pcm16Fmt()}})},
      {"fmt with cbSize 0", riff({{"fmt ", fmtBody(1, 1, 44100, 2, 16, {}, true)}, {"data", data}})},
      {"broken chunk after data", [&] {
         // The trailing chunk declares 1000 bytes but holds only 4. Because fmt and data were
         // already found, the file is still taken.
         Bytes f = riff({{"fmt ", pcm16Fmt()}, {"data", data}, {"LIST", Bytes(4, 0), 1000}});
         return f;
       }()},
      {"riff size zero", [&] {
         Bytes f = riff({{"fmt ", pcm16Fmt()}, {"data", data}});
         // With the RIFF size zeroed, the chunks are still found by walking them to the end of the
         // buffer.
         f[4] = f[5] = f[6] = f[7] = 0;
         return f;
       }()},
      {"odd data without its pad byte at the end", [&] {
         Bytes d = data;
         d.push_back(0x7F);  // half a frame: dropped
         Bytes f = riff({{"fmt ", pcm16Fmt()}, {"data", d}});
         // Removes the pad byte after the 7-byte odd chunk, so the file ends straight after the
         // half frame.
         f.pop_back();
         return f;
       }()},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    const auto pcm = decode(l.file);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(channel(*pcm, 0), (std::vector<int16_t>{1000, -1000, 2000}));
    EXPECT_EQ(channel(*pcm, 1), (std::vector<int16_t>{1000, -1000, 2000}));
  }
}

// Extensible tag 0xFFFE is accepted as PCM when the sub-format GUID begins with tag 1.
TEST(WavStructure, ExtensibleFormatWithPcmSubformatIsPcm) {
  Bytes extra;
  put16(extra, 16);     // valid bits
  put16(extra, 0);      // channel mask (low)
  put16(extra, 0);      // channel mask (high)
  put16(extra, 0x0001);  // sub-format GUID, starting with the PCM tag
  extra.resize(22, 0);
  // Stereo with block align 4 is a single frame, left 5 and right -5, unchanged at 44100 Hz.
  const auto pcm = decode(riff({{"fmt ", fmtBody(0xFFFE, 2, 44100, 4, 16, extra)}, {"data", pcm16Data({5, -5})}}));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->samples, (std::vector<int16_t>{5, -5}));
}

TEST(WavStructure, EightBitIsUnsignedAroundMidpoint) {
  // These are the byte values 0, 128 and 255 under the (v - 128) * 256 mapping.
  const auto pcm = decode(fixtures::wavPcm8({0, 128, 255}, 1, 44100));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(channel(*pcm, 0), (std::vector<int16_t>{-32768, 0, 32512}));
}

// At block align 256, a mono IMA block holds 4 header bytes plus 252 bytes of nibbles, that is 504
// + 1 = 505 frames. The last 17 frames are one header sample plus two 8-nibble groups.
TEST(WavStructure, ShortLastAdpcmBlockDecodesWholeGroups) {
  // One full IMA block (505 frames at block align 256) and a last block of header plus two groups.
  const auto tone = fixtures::makeSineTone(SineTone{}, 44100, 1, 505 + 17);
  const auto w = fixtures::wavImaAdpcm(tone, 1, 44100);
  ASSERT_EQ(w.decoded.size(), 505u + 17u);
  const auto pcm = decode(w.bytes);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(channel(*pcm, 0), w.decoded);
}

// ---- Bad input: nil, never a crash

struct BadCase {
  const char* name;
  Bytes file;
};

// 1000 frames of tone at 22050 Hz, using the fixture's default block size.
Bytes imaData(int channels) {
  return fixtures::wavImaAdpcm(fixtures::makeSineTone(SineTone{}, 22050, channels, 1000), channels, 22050).bytes;
}

// Each case must come back null. The rate cases show the accepted range runs from 4000 to 192000
// Hz inclusive, since 3999 and 192001 are refused.
std::vector<BadCase> badCases() {
  const Bytes data = pcm16Data({1, 2, 3, 4});
  const Bytes good = riff({{"fmt ", pcm16Fmt()}, {"data", data}});
  std::vector<BadCase> v = {
      {"empty", {}},
      {"RIFF only", {'R', 'I', 'F', 'F'}},
      {"RIFF header without chunks", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"wrong magic", [&] { Bytes f = good; f[3] = 'X'; return f; }()},
      {"not WAVE", [&] { Bytes f = good; f[8] = 'A'; return f; }()},
      {"fmt missing", riff({{"data", data}})},
      {"data missing", riff({{"fmt ", pcm16Fmt()}})},
      {"data missing after odd chunk", riff({{"fmt ", pcm16Fmt()}, {"LIST", {1, 2, 3}}})},
      {"truncated data", [&] { Bytes f = good; f.pop_back(); return f; }()},
      {"data claims more", riff({{"fmt ", pcm16Fmt()}, {"data", data, 100}})},
      {"data of 0xFFFFFFFF", riff({{"fmt ", pcm16Fmt()}, {"data", data, 0xFFFFFFFF}})},
      {"huge chunk before data", riff({{"fmt ", pcm16Fmt()}, {"LIST", {}, 0xFFFFFFF0}, {"data", data}})},
      {"zero-length data", riff({{"fmt ", pcm16Fmt()}, {"data", {}}})},
      {"less than one frame", riff({{"fmt ", pcm16Fmt(2)}, {"data", {1, 2, 3}}})},
      {"fmt too short", riff({{"fmt ", Bytes(14, 1)}, {"data", data}})},
      {"0 channels", riff({{"fmt ", fmtBody(1, 0, 44100, 2, 16)}, {"data", data}})},
      {"3 channels", riff({{"fmt ", fmtBody(1, 3, 44100, 6, 16)}, {"data", pcm16Data({1, 2, 3, 4, 5, 6})}})},
      {"12-bit", riff({{"fmt ", fmtBody(1, 1, 44100, 2, 12)}, {"data", data}})},
      {"24-bit", riff({{"fmt ", fmtBody(1, 1, 44100, 3, 24)}, {"data", Bytes(6, 0)}})},
      {"zero rate", riff({{"fmt ", pcm16Fmt(1, 0)}, {"data", data}})},
      {"rate 3999", riff({{"fmt ", pcm16Fmt(1, 3999)}, {"data", data}})},
      {"rate 192001", riff({{"fmt ", pcm16Fmt(1, 192001)}, {"data", data}})},
      {"float format", riff({{"fmt ", fmtBody(3, 1, 44100, 4, 32)}, {"data", Bytes(8, 0)}})},
      {"extensible float", [&] {
         Bytes extra(22, 0);
         // Byte 6 of the extra is the first byte of the sub-format GUID, after 2 bytes of valid
         // bits and 4 of channel mask. Setting it to 3 makes the file float, which is refused like
         // plain tag 3.
         extra[6] = 3;
         return riff({{"fmt ", fmtBody(0xFFFE, 1, 44100, 4, 32, extra)}, {"data", Bytes(8, 0)}});
       }()},
      {"ima block align 0", imaFile(1, 0, Bytes(16, 0))},
      {"ima block align of header only", imaFile(1, 4, Bytes(16, 0))},
      {"ima block align not whole groups", imaFile(1, 10, Bytes(20, 0))},
      {"ima stereo block align of odd groups", imaFile(2, 12, Bytes(24, 0))},
      {"ima 3 bits", riff({{"fmt ", fmtBody(0x11, 1, 44100, 8, 3)}, {"data", Bytes(8, 0)}})},
      {"ima step index 89", imaFile(1, 8, {0, 0, 89, 0, 0, 0, 0, 0})},
      {"ima samples per block over the block", [] {
         // An 8-byte mono block holds 4 header bytes and 8 nibbles, 9 samples, so declaring 10 per
         // block is refused.
         Bytes extra;
         put16(extra, 10);  // a block of 8 bytes holds 9
         return riff({{"fmt ", fmtBody(0x11, 1, 44100, 8, 4, extra)}, {"data", Bytes(8, 0)}});
       }()},
      {"ima data shorter than a block header", imaFile(2, 16, Bytes(7, 0))},
      {"ms block align 0", msFile(1, 0, Bytes(16, 0))},
      {"ms block align under the header", msFile(1, 6, Bytes(12, 0))},
      {"ms stereo block align under the header", msFile(2, 13, Bytes(26, 0))},
      {"ms predictor out of the table", msFile(1, 8, {7, 16, 0, 0, 0, 0, 0, 0})},
      {"ms no coefficients", [] {
         Bytes extra;
         // The extra is samples per block followed by the coefficient count, here zero.
         put16(extra, 4);
         put16(extra, 0);
         return riff({{"fmt ", fmtBody(2, 1, 44100, 8, 4, extra)}, {"data", Bytes(8, 0)}});
       }()},
      {"ms coefficient table cut short", [] {
         Bytes extra;
         put16(extra, 4);
         // Seven coefficient pairs need 28 bytes, but the extra ends after 24.
         put16(extra, 7);
         extra.resize(4 + 6 * 4, 0);  // room for 6 of the 7
         return riff({{"fmt ", fmtBody(2, 1, 44100, 8, 4, extra)}, {"data", Bytes(8, 0)}});
       }()},
      {"ms data shorter than a block header", msFile(1, 8, Bytes(6, 0))},
  };
  return v;
}

// This checks only the null result; that no case crashes or reads out of bounds is left to running
// under sanitizers.
TEST(WavDecodeBad, EveryCaseGivesNil) {
  for (const auto& c : badCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode(c.file));
  }
}

// A file with the given format and `dataBytes` bytes of data filled with `fill`, built in one allocation.
Bytes bigFile(const Bytes& fmt, size_t dataBytes, uint8_t fill) {
  // The data chunk declares dataBytes but is written empty, and resize then appends the whole
  // payload in one step.
  Bytes f = riff({{"fmt ", fmt}, {"data", {}, static_cast<int64_t>(dataBytes)}});
  f.resize(f.size() + dataBytes, fill);
  return f;
}

TEST(WavDecodeBad, OversizedInputGivesNil) {
  // Over the file limit, though well formed.
  EXPECT_FALSE(decode(bigFile(pcm16Fmt(), kMaxWavBytes, 0)));
  // Under it, but too long once decoded: 8-bit mono at 4000 Hz grows 11-fold, IMA ADPCM 4-fold before that.
  EXPECT_FALSE(decode(bigFile(fmtBody(1, 1, 4000, 1, 8), 8u << 20, 128)));
  // Each 8-byte IMA block gives 9 frames, 36 bytes of stereo output. 60 MiB of blocks is under the
  // file limit but over the decoded limit.
  EXPECT_FALSE(decode(bigFile(fmtBody(0x11, 1, 44100, 8, 4), 60u << 20, 0)));
  // The same shapes at a sensible size decode.
  EXPECT_TRUE(decode(bigFile(fmtBody(1, 1, 4000, 1, 8), 4000, 128)));
  // 800 bytes are 100 blocks, 900 frames, well within both limits.
  EXPECT_TRUE(decode(bigFile(fmtBody(0x11, 1, 44100, 8, 4), 800, 0)));
}

TEST(WavDecodeBad, EveryTruncationOfAGoodFileGivesNil) {
  // The data chunk comes last, so any prefix cuts it short or loses it.
  const std::vector<Bytes> files = {
      fixtures::wavPcm16(fixtures::makeSineTone(SineTone{}, 8000, 2, 40), 2, 8000),
      imaData(2),
      fixtures::wavMsAdpcm(fixtures::makeSineTone(SineTone{}, 11025, 1, 600), 1, 11025).bytes,
  };
  for (const Bytes& f : files) {
    ASSERT_TRUE(decode(f));
    // n stops short of f.size(), so the complete file, checked just above, is never in this loop.
    for (size_t n = 0; n < f.size(); ++n) {
      ASSERT_FALSE(decode(Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n)))) << "prefix " << n;
    }
  }
}

TEST(WavDecodeBad, CorruptBytesNeverCrash) {
  // Random damage to each format; under the sanitizers this finds any read outside the buffer.
  const std::vector<Bytes> files = {
      fixtures::wavPcm8(fixtures::to8Bit(fixtures::makeSineTone(SineTone{}, 8000, 1, 64)), 1, 8000),
      imaData(1),
      fixtures::wavMsAdpcm(fixtures::makeSineTone(SineTone{}, 11025, 2, 700), 2, 11025).bytes,
  };
  // The fixed seed makes every failing damage pattern reproducible.
  std::mt19937 rng(1234);
  for (const Bytes& f : files) {
    for (int round = 0; round < 300; ++round) {
      Bytes bad = f;
      // Each file gets between one and four damaged bytes per round.
      const int flips = 1 + round % 4;
      for (int i = 0; i < flips; ++i) {
        // Most damage lands in the headers, where it matters most.
        const size_t limit = round % 2 ? bad.size() : std::min<size_t>(bad.size(), 140);
        // On even rounds the damage is confined to the first 140 bytes, where the headers lie.
        bad[rng() % limit] = static_cast<uint8_t>(rng());
      }
      // A damaged file that is still accepted must hold at least one frame and whole stereo pairs.
      if (const auto pcm = decode(bad)) {
        EXPECT_GT(pcm->frames(), 0u);
        EXPECT_EQ(pcm->samples.size() % 2, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace pf
