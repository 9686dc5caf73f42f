// WAV fixtures. The ADPCM encoders carry their own copy of the decoding rules (written from the format
// descriptions, not shared with the platform's decoder) so that the expected output is independent of the code
// under test.
#include "wav_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>

namespace fixtures {

using wav::Bytes;
using wav::put16;
using wav::put32;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Saturates to the int16 range, so -40000 becomes -32768 rather than wrapping.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Pads `interleaved` with copies of its last frame up to `frames` frames.
std::vector<int16_t> padFrames(std::vector<int16_t> interleaved, int channels, size_t frames) {
  // An empty input first becomes one silent frame, so there is always a last frame to copy; an
  // input already at or past `frames` frames is returned untrimmed.
  const auto ch = static_cast<size_t>(channels);
  if (interleaved.empty()) interleaved.assign(ch, 0);
  while (interleaved.size() < frames * ch) {
    // The index is recomputed after each push, so for channel c it lands on channel c of the
    // previous last frame: with size n*ch it reads (n-1)*ch, and one push later (n-1)*ch+1.
    for (size_t c = 0; c < ch; ++c) interleaved.push_back(interleaved[interleaved.size() - ch]);
  }
  return interleaved;
}

Bytes wholeFile(uint16_t tag, int channels, int rate, int blockAlign, int bits, const Bytes& extra, bool withCbSize,
                Bytes data) {
  const uint32_t byteRate = static_cast<uint32_t>(rate) * static_cast<uint32_t>(blockAlign);
  Bytes fmt = wav::fmtBody(tag, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                           static_cast<uint16_t>(blockAlign), static_cast<uint16_t>(bits), extra, withCbSize);
  // The byte rate is only approximate for ADPCM; the decoder does not read it.
  fmt[8] = static_cast<uint8_t>(byteRate);
  // Bytes 8 to 11 of the fmt body hold the byte rate, written little-endian.
  fmt[9] = static_cast<uint8_t>(byteRate >> 8);
  fmt[10] = static_cast<uint8_t>(byteRate >> 16);
  fmt[11] = static_cast<uint8_t>(byteRate >> 24);
  return wav::riff({{"fmt ", std::move(fmt)}, {"data", std::move(data)}});
}

// ---- IMA ADPCM

constexpr std::array<int, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the three magnitude bits (nibble & 7), this moves the step index after each sample;
// the move is clamped to 0..88.
constexpr std::array<int, 8> kImaIndexShift = {-1, -1, -1, -1, 2, 4, 6, 8};

// Only the predictor and step index carry state; the decoder holds the same pair, and the block
// header resets it.
struct ImaEncoder {
  int predictor = 0;
  int index = 0;

  // Chooses the nibble for `x` and moves the state as the decoder will.
  unsigned encode(int x) {
    const int step = kImaSteps[static_cast<size_t>(index)];
    int diff = x - predictor;
    unsigned nibble = 0;
    if (diff < 0) {
      nibble = 8;
      diff = -diff;
    }
    // The magnitude bits are chosen greedily, from step down to step/4. With index 0 (step 7),
    // predictor 0 and x = 10, bit 4 leaves 3 and bit 2 leaves 0, so the nibble is 6.
    if (diff >= step) {
      nibble |= 4;
      diff -= step;
    }
    if (diff >= step / 2) {
      nibble |= 2;
      diff -= step / 2;
    }
    if (diff >= step / 4) nibble |= 1;
    // Decoder: step/8, plus step, step/2, step/4 for the three magnitude bits; the sign bit subtracts.
    int delta = step >> 3;
    if (nibble & 4) delta += step;
    if (nibble & 2) delta += step >> 1;
    if (nibble & 1) delta += step >> 2;
    // For that nibble 6 the decoder adds 7 + 3 = 10, so the predictor becomes 10, exactly what a
    // decoder rebuilds.
    predictor = clamp16(static_cast<int64_t>(predictor) + ((nibble & 8) ? -delta : delta));
    index = std::clamp(index + kImaIndexShift[nibble & 7], 0, 88);
    return nibble;
  }
};

// ---- MS ADPCM

constexpr std::array<int, 16> kMsAdaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                               768, 614, 512, 409, 307, 230, 230, 230};
constexpr std::array<std::array<int, 2>, 7> kMsCoefs = {
    {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}};

// c1 and c2 are the block's coefficients in 256ths, delta is the adaptive step, s1 is the last
// sample and s2 the one before.
struct MsEncoder {
  int c1 = 256, c2 = 0;
  int delta = 16;
  int s1 = 0, s2 = 0;

  // Chooses the nibble for `x` and moves the state as the decoder will; returns the nibble.
  unsigned encode(int x, int16_t* decoded) {
    const int64_t predicted = (static_cast<int64_t>(s1) * c1 + static_cast<int64_t>(s2) * c2) >> 8;
    const int64_t err = x - predicted;
    // This rounds to the nearest step count with halves away from zero: err 24 and delta 16 give
    // 2, err -24 gives -2; the clamp then keeps it a signed 4-bit value.
    int64_t n = err >= 0 ? (err + delta / 2) / delta : -((-err + delta / 2) / delta);
    n = std::clamp<int64_t>(n, -8, 7);
    const int16_t sample = clamp16(predicted + n * delta);
    // The nibble is the low four bits of the two's complement form, so -2 is written as 14.
    const auto nibble = static_cast<unsigned>(n) & 15u;
    s2 = s1;
    s1 = sample;
    // The adaptation table is indexed by the written nibble, and delta never falls below 16.
    delta = std::max(16, (kMsAdaptation[nibble] * delta) >> 8);
    if (decoded) *decoded = sample;
    return nibble;
  }
};

}  // namespace

double SineTone::at(int channel, double seconds) const {
  // Channel 0 is the left tone; every other channel index gets the right tone at half amplitude.
  if (channel == 0) return amplitude * std::sin(2 * kPi * leftHz * seconds);
  return amplitude / 2.0 * std::sin(2 * kPi * rightHz * seconds);
}

std::vector<int16_t> makeSineTone(const SineTone& tone, int rate, int channels, size_t frames) {
  std::vector<int16_t> out;
  out.reserve(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // Frame i falls at i / rate seconds and is rounded to the nearest integer before clamping.
      out.push_back(clamp16(std::lround(tone.at(c, static_cast<double>(i) / rate))));
    }
  }
  return out;
}

std::vector<uint8_t> wavPcm16(const std::vector<int16_t>& interleaved, int channels, int rate) {
  Bytes data;
  for (int16_t s : interleaved) put16(data, static_cast<uint16_t>(s));
  // Format tag 1 is plain PCM, with two bytes per sample per channel in each block.
  return wholeFile(1, channels, rate, 2 * channels, 16, {}, false, std::move(data));
}

std::vector<uint8_t> wavPcm8(const std::vector<uint8_t>& interleaved, int channels, int rate) {
  // The bytes go in unchanged; riff pads an odd-sized data chunk.
  return wholeFile(1, channels, rate, channels, 8, {}, false, interleaved);
}

std::vector<uint8_t> to8Bit(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size());
  // Divides by 256, rounds, and shifts by 128: 0 gives 128, -32768 gives 0, and 32767 rounds to
  // 256 and is clamped to 255.
  for (int16_t s : samples) out.push_back(static_cast<uint8_t>(std::clamp(std::lround(s / 256.0) + 128, 0L, 255L)));
  return out;
}

AdpcmWav wavImaAdpcm(const std::vector<int16_t>& interleaved, int channels, int rate, int blockAlign) {
  const auto ch = static_cast<size_t>(channels);
  const size_t align = blockAlign > 0 ? static_cast<size_t>(blockAlign) : 256 * ch;
  // Each channel's 4-byte header holds one sample, and every further 4 bytes per channel holds 8
  // samples: mono at 256 bytes gives 1 + 63 * 8 = 505.
  const size_t perBlock = 1 + (align - 4 * ch) / (4 * ch) * 8;
  const size_t inFrames = std::max<size_t>(1, interleaved.size() / ch);
  // A short last block still decodes whole groups of 8 samples, so the input is padded to fill them.
  const size_t fullBlocks = inFrames / perBlock;
  const size_t rest = inFrames % perBlock;
  // The frames after the header sample are rounded up to a multiple of 8: a rest of 10 becomes 1 +
  // 16 = 17, and a rest of 1 stays 1.
  const size_t restFrames = rest == 0 ? 0 : 1 + (rest - 1 + 7) / 8 * 8;
  const std::vector<int16_t> in = padFrames(interleaved, channels, fullBlocks * perBlock + restFrames);
  const size_t frames = in.size() / ch;

  AdpcmWav out;
  out.decoded.resize(in.size());
  // There are two encoders, so the loops below index at most two channels.
  std::array<ImaEncoder, 2> enc;
  for (size_t start = 0; start < frames; start += perBlock) {
    const size_t count = std::min(perBlock, frames - start);
    for (size_t c = 0; c < ch; ++c) {
      // The predictor restarts at the block's first sample while the step index carries over from
      // the last block; the header is predictor, index byte, then a zero byte.
      enc[c].predictor = in[start * ch + c];
      put16(out.bytes, static_cast<uint16_t>(enc[c].predictor));
      out.bytes.push_back(static_cast<uint8_t>(enc[c].index));
      out.bytes.push_back(0);
      out.decoded[start * ch + c] = static_cast<int16_t>(enc[c].predictor);
    }
    for (size_t first = 1; first < count; first += 8) {
      for (size_t c = 0; c < ch; ++c) {
        std::array<uint8_t, 4> group{};
        for (size_t j = 0; j < 8; ++j) {
          const size_t f = start + first + j;
          const unsigned nibble = enc[c].encode(in[f * ch + c]);
          out.decoded[f * ch + c] = static_cast<int16_t>(enc[c].predictor);
          // For each channel, 8 samples fill 4 bytes, the even sample in the low nibble and the
          // odd one in the high nibble.
          group[j / 2] |= static_cast<uint8_t>(j % 2 == 0 ? nibble : nibble << 4);
        }
        out.bytes.insert(out.bytes.end(), group.begin(), group.end());
      }
    }
  }
  Bytes extra;
  put16(extra, static_cast<uint16_t>(perBlock));
  // The extra bytes hold the samples per block, and tag 0x11 marks IMA ADPCM with 4 bits per
  // sample.
  out.bytes = wholeFile(0x11, channels, rate, static_cast<int>(align), 4, extra, true, std::move(out.bytes));
  return out;
}

AdpcmWav wavMsAdpcm(const std::vector<int16_t>& interleaved, int channels, int rate, int blockAlign) {
  const auto ch = static_cast<size_t>(channels);
  const size_t align = blockAlign > 0 ? static_cast<size_t>(blockAlign) : 256 * ch;
  // Each channel's 7-byte header holds two samples, and every remaining byte holds two nibbles:
  // mono at 256 bytes gives 2 + 249 * 2 = 500.
  const size_t perBlock = 2 + (align - 7 * ch) * 2 / ch;
  const size_t inFrames = std::max<size_t>(2, interleaved.size() / ch);
  // A short last block decodes every nibble of its bytes, so mono input is padded to an even count after the header.
  const size_t fullBlocks = inFrames / perBlock;
  size_t rest = inFrames % perBlock;
  // A block needs its two header samples, so a lone leftover frame grows to two.
  if (rest == 1) rest = 2;
  // For mono, an odd count after the header grows by one, so a rest of 5 becomes 6 and the last
  // byte is full.
  if (rest > 2 && ch == 1 && (rest - 2) % 2 == 1) ++rest;
  const std::vector<int16_t> in = padFrames(interleaved, channels, fullBlocks * perBlock + rest);
  const size_t frames = in.size() / ch;

  AdpcmWav out;
  out.decoded.resize(in.size());
  std::array<MsEncoder, 2> enc;
  for (size_t start = 0; start < frames; start += perBlock) {
    const size_t count = std::min(perBlock, frames - start);
    // Each channel takes the predictor that encodes this block with the least squared error.
    std::array<size_t, 2> best{};
    for (size_t c = 0; c < ch; ++c) {
      double bestErr = std::numeric_limits<double>::max();
      for (size_t p = 0; p < kMsCoefs.size(); ++p) {
        // Each trial starts from a copy of the running state, so the delta carried from the last
        // block is what the real encoder will start with.
        MsEncoder trial = enc[c];
        trial.c1 = kMsCoefs[p][0];
        trial.c2 = kMsCoefs[p][1];
        // The delta is capped so that it fits the signed 16-bit header field.
        trial.delta = std::min(trial.delta, 32767);
        trial.s1 = in[(start + 1) * ch + c];
        trial.s2 = in[start * ch + c];
        double err = 0;
        for (size_t f = start + 2; f < start + count; ++f) {
          int16_t got = 0;
          trial.encode(in[f * ch + c], &got);
          const double d = got - in[f * ch + c];
          err += d * d;
        }
        // The strict comparison keeps the lower predictor index on a tie.
        if (err < bestErr) {
          bestErr = err;
          best[c] = p;
        }
      }
      enc[c].c1 = kMsCoefs[best[c]][0];
      enc[c].c2 = kMsCoefs[best[c]][1];
      enc[c].delta = std::min(enc[c].delta, 32767);
      enc[c].s1 = in[(start + 1) * ch + c];
      enc[c].s2 = in[start * ch + c];
    }
    // The header is laid out field by field across channels: every predictor index, then every
    // delta, then every s1, then every s2.
    for (size_t c = 0; c < ch; ++c) out.bytes.push_back(static_cast<uint8_t>(best[c]));
    for (size_t c = 0; c < ch; ++c) put16(out.bytes, static_cast<uint16_t>(enc[c].delta));
    for (size_t c = 0; c < ch; ++c) put16(out.bytes, static_cast<uint16_t>(enc[c].s1));
    for (size_t c = 0; c < ch; ++c) put16(out.bytes, static_cast<uint16_t>(enc[c].s2));
    for (size_t c = 0; c < ch; ++c) {
      // A decoder outputs s2 first and s1 second, so they become the block's first two frames.
      out.decoded[start * ch + c] = static_cast<int16_t>(enc[c].s2);
      out.decoded[(start + 1) * ch + c] = static_cast<int16_t>(enc[c].s1);
    }
    // Nibbles run frame by frame, channel by channel, high nibble first.
    size_t k = 0;
    for (size_t f = start + 2; f < start + count; ++f) {
      // `k` counts nibbles across channels, so in stereo each byte holds the left nibble high and
      // the right nibble low.
      for (size_t c = 0; c < ch; ++c, ++k) {
        const unsigned nibble = enc[c].encode(in[f * ch + c], &out.decoded[f * ch + c]);
        if (k % 2 == 0) {
          out.bytes.push_back(static_cast<uint8_t>(nibble << 4));
        } else {
          out.bytes.back() |= static_cast<uint8_t>(nibble);
        }
      }
    }
  }
  Bytes extra;
  // The extra bytes hold the samples per block, the coefficient count, and each coefficient pair
  // as int16.
  put16(extra, static_cast<uint16_t>(perBlock));
  put16(extra, static_cast<uint16_t>(kMsCoefs.size()));
  for (const auto& c : kMsCoefs) {
    put16(extra, static_cast<uint16_t>(c[0]));
    put16(extra, static_cast<uint16_t>(c[1]));
  }
  out.bytes = wholeFile(2, channels, rate, static_cast<int>(align), 4, extra, true, std::move(out.bytes));
  return out;
}

namespace wav {

void put16(Bytes& out, uint16_t v) {
  // Writes little-endian, low byte first.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v));
  put16(out, static_cast<uint16_t>(v >> 16));
}

Bytes riff(const std::vector<Chunk>& chunks) {
  Bytes body;
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    // A non-negative statedSize replaces the real length in the chunk header, which lets tests
    // build chunks that lie about their size.
    put32(body, static_cast<uint32_t>(c.statedSize >= 0 ? c.statedSize : static_cast<int64_t>(c.body.size())));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // The pad byte follows an odd body but is not counted in that chunk's stated size.
    if (c.body.size() % 2 == 1) body.push_back(0);
  }
  Bytes out = {'R', 'I', 'F', 'F'};
  // The RIFF size counts "WAVE" plus all chunk bytes, padding included.
  put32(out, static_cast<uint32_t>(body.size() + 4));
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits, const Bytes& extra,
              bool withCbSize) {
  Bytes out;
  put16(out, tag);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * blockAlign);
  put16(out, blockAlign);
  put16(out, bits);
  // cbSize is written as 0 when `withCbSize` is set and `extra` is empty.
  if (!extra.empty() || withCbSize) {
    put16(out, static_cast<uint16_t>(extra.size()));
    out.insert(out.end(), extra.begin(), extra.end());
  }
  return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  // An existing file is truncated, and the result reflects the stream state after the write.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace wav
}  // namespace fixtures
