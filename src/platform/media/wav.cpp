// WAV decoding: our own RIFF walker, PCM and the two common ADPCM codecs, and a resampler to the mixer's format.
//
// Every read goes through bounds checked above it; the decoders work on spans whose sizes were validated against
// the block layout before any byte is touched. Anything the decoder cannot read whole gives nil.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "platform/media/sound.h"

namespace pf {
namespace {

constexpr uint16_t kFormatPcm = 0x0001;
constexpr uint16_t kFormatMsAdpcm = 0x0002;
constexpr uint16_t kFormatImaAdpcm = 0x0011;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMinRate = 4000;
constexpr uint32_t kMaxRate = 192000;

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t rds16(const uint8_t* p) { return static_cast<int16_t>(rd16(p)); }
uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool isId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t rate = 0;
  size_t blockAlign = 0;
  uint16_t bits = 0;
  std::span<const uint8_t> extra;  // the bytes after cbSize, clipped to the chunk
};

std::optional<Format> parseFmt(std::span<const uint8_t> body) {
  if (body.size() < 16) return std::nullopt;
  Format f;
  f.tag = rd16(body.data());
  f.channels = rd16(body.data() + 2);
  f.rate = rd32(body.data() + 4);
  f.blockAlign = rd16(body.data() + 12);
  f.bits = rd16(body.data() + 14);
  if (body.size() >= 18) {
    const size_t cb = rd16(body.data() + 16);
    f.extra = body.subspan(18, std::min(cb, body.size() - 18));
  }
  if (f.tag == kFormatExtensible) {
    // The sub-format GUID starts with the real format tag; only PCM is taken inside the extensible wrapper.
    if (f.extra.size() < 22 || rd16(f.extra.data() + 6) != kFormatPcm) return std::nullopt;
    f.tag = kFormatPcm;
  }
  if (f.channels < 1 || f.channels > 2) return std::nullopt;
  if (f.rate < kMinRate || f.rate > kMaxRate) return std::nullopt;
  return f;
}

struct Chunks {
  std::optional<Format> fmt;
  std::span<const uint8_t> data;
  bool haveData = false;
};

// Walks the chunks after "WAVE". Unknown chunks are skipped; a chunk that claims more bytes than the file has is
// a truncated file, unless the "fmt " and "data" chunks were both found before it.
std::optional<Chunks> walkChunks(std::span<const uint8_t> bytes) {
  Chunks c;
  size_t pos = 12;
  while (bytes.size() - pos >= 8) {
    const uint8_t* hdr = bytes.data() + pos;
    const size_t size = rd32(hdr + 4);
    pos += 8;
    if (size > bytes.size() - pos) return std::nullopt;
    const auto body = bytes.subspan(pos, size);
    if (isId(hdr, "fmt ") && !c.fmt) {
      c.fmt = parseFmt(body);
      if (!c.fmt) return std::nullopt;
    } else if (isId(hdr, "data") && !c.haveData) {
      c.data = body;
      c.haveData = true;
    }
    if (c.fmt && c.haveData) return c;
    pos += size;
    if (size % 2 == 1) {
      if (pos == bytes.size()) break;  // a last odd chunk may lack its pad byte
      ++pos;
    }
  }
  return std::nullopt;
}

// Samples at the file's rate, interleaved by the file's channel count.
struct Decoded {
  std::vector<int16_t> samples;
  int channels = 0;
  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// ---- PCM

std::optional<Decoded> decodePcm(const Format& f, std::span<const uint8_t> data) {
  if (f.bits != 8 && f.bits != 16) return std::nullopt;
  const size_t bytesPerSample = f.bits / 8;
  const size_t frameBytes = bytesPerSample * static_cast<size_t>(f.channels);
  const size_t frames = data.size() / frameBytes;  // a trailing partial frame is dropped
  if (frames == 0) return std::nullopt;
  Decoded d;
  d.channels = f.channels;
  const size_t n = frames * static_cast<size_t>(f.channels);
  d.samples.resize(n);
  if (f.bits == 8) {
    for (size_t i = 0; i < n; ++i) d.samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
  } else {
    for (size_t i = 0; i < n; ++i) d.samples[i] = rds16(data.data() + 2 * i);
  }
  return d;
}

// ---- IMA ADPCM
//
// A block holds, per channel, a 4-byte header (first sample, step index, reserved byte), then groups of 4 bytes
// per channel, channel after channel; each group holds 8 samples, low nibble first.

constexpr std::array<int, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 16> kImaIndexShift = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
  int predictor = 0;
  int index = 0;
  int16_t expand(unsigned nibble) {
    const int step = kImaSteps[static_cast<size_t>(index)];
    int diff = step >> 3;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 1) diff += step >> 2;
    predictor = clamp16((nibble & 8) ? predictor - diff : predictor + diff);
    index = std::clamp(index + kImaIndexShift[nibble & 15], 0, 88);
    return static_cast<int16_t>(predictor);
  }
};

// Decodes one (possibly short, final) block into `out`, which has room for `count` frames. `block` holds at least
// the headers and whole groups for `count` samples.
// Decodes the ADPCM blocks of `data`: whole blocks of `perBlock` frames, then a last short block of `lastCount`.
template <class DecodeBlock>
std::optional<Decoded> decodeBlocks(const Format& f, std::span<const uint8_t> data, size_t perBlock, size_t lastCount,
                                    DecodeBlock decodeBlock) {
  const size_t ch = f.channels;
  const size_t fullBlocks = data.size() / f.blockAlign;
  const size_t frames = fullBlocks * perBlock + lastCount;
  if (frames == 0 || frames > kMaxDecodedFrames) return std::nullopt;

  Decoded d;
  d.channels = f.channels;
  d.samples.resize(frames * ch);
  int16_t* out = d.samples.data();
  for (size_t b = 0; b <= fullBlocks; ++b) {
    const size_t count = b < fullBlocks ? perBlock : lastCount;
    if (count == 0) break;
    const auto block = data.subspan(b * f.blockAlign, std::min(f.blockAlign, data.size() - b * f.blockAlign));
    if (!decodeBlock(block, count, out)) return std::nullopt;
    out += count * ch;
  }
  return d;
}

bool decodeImaBlock(std::span<const uint8_t> block, int channels, size_t count, int16_t* out) {
  const auto ch = static_cast<size_t>(channels);
  std::array<ImaState, 2> st;
  for (size_t c = 0; c < ch; ++c) {
    const uint8_t* h = block.data() + 4 * c;
    st[c].predictor = rds16(h);
    if (h[2] > 88) return false;
    st[c].index = h[2];
    out[c] = static_cast<int16_t>(st[c].predictor);
  }
  const uint8_t* groups = block.data() + 4 * ch;
  for (size_t first = 1, g = 0; first < count; first += 8, ++g) {
    for (size_t c = 0; c < ch; ++c) {
      const uint8_t* bytes = groups + (g * ch + c) * 4;
      for (size_t j = 0; j < 8 && first + j < count; ++j) {
        const unsigned nibble = (j % 2 == 0) ? (bytes[j / 2] & 0x0F) : (bytes[j / 2] >> 4);
        out[(first + j) * ch + c] = st[c].expand(nibble);
      }
    }
  }
  return true;
}

std::optional<Decoded> decodeIma(const Format& f, std::span<const uint8_t> data) {
  const auto ch = static_cast<size_t>(f.channels);
  const size_t header = 4 * ch;
  const size_t group = 4 * ch;
  if (f.bits != 4 || f.blockAlign <= header || (f.blockAlign - header) % group != 0) return std::nullopt;
  size_t perBlock = 1 + (f.blockAlign - header) / group * 8;
  if (f.extra.size() >= 2) {
    const size_t stated = rd16(f.extra.data());
    if (stated > perBlock) return std::nullopt;
    if (stated > 0) perBlock = stated;
  }
  const size_t rest = data.size() % f.blockAlign;
  const size_t lastCount = rest >= header ? std::min(perBlock, 1 + (rest - header) / group * 8) : 0;
  return decodeBlocks(f, data, perBlock, lastCount, [&](std::span<const uint8_t> block, size_t count, int16_t* out) {
    return decodeImaBlock(block, f.channels, count, out);
  });
}

// ---- MS ADPCM
//
// A block holds per channel a predictor index (bytes), an initial delta, then the second and the first sample
// (int16 each, channel after channel within each field). The first two output samples come from the header; the
// rest are nibbles, high nibble first, alternating channels in stereo.

constexpr std::array<int, 16> kMsAdaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                               768, 614, 512, 409, 307, 230, 230, 230};
constexpr std::array<std::array<int, 2>, 7> kMsStandardCoefs = {
    {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}};
constexpr int kMsMaxDelta = 0x7FFFFFFF / 768;

struct MsState {
  int c1 = 0, c2 = 0;
  int delta = 0;
  int s1 = 0, s2 = 0;
  int16_t expand(unsigned nibble) {
    const int64_t predicted = (static_cast<int64_t>(s1) * c1 + static_cast<int64_t>(s2) * c2) >> 8;
    const int signedNibble = (nibble & 8) ? static_cast<int>(nibble) - 16 : static_cast<int>(nibble);
    const int16_t sample = clamp16(predicted + static_cast<int64_t>(signedNibble) * delta);
    s2 = s1;
    s1 = sample;
    delta = (kMsAdaptation[nibble & 15] * delta) >> 8;
    delta = std::clamp(delta, 16, kMsMaxDelta);
    return sample;
  }
};

bool decodeMsBlock(std::span<const uint8_t> block, int channels, size_t count,
                   const std::vector<std::array<int, 2>>& coefs, int16_t* out) {
  const auto ch = static_cast<size_t>(channels);
  std::array<MsState, 2> st;
  for (size_t c = 0; c < ch; ++c) {
    const size_t pred = block[c];
    if (pred >= coefs.size()) return false;
    st[c].c1 = coefs[pred][0];
    st[c].c2 = coefs[pred][1];
    st[c].delta = rds16(block.data() + ch + 2 * c);
    st[c].s1 = rds16(block.data() + 3 * ch + 2 * c);
    st[c].s2 = rds16(block.data() + 5 * ch + 2 * c);
    out[c] = static_cast<int16_t>(st[c].s2);
    out[ch + c] = static_cast<int16_t>(st[c].s1);
  }
  const uint8_t* nibbles = block.data() + 7 * ch;
  const size_t total = (count - 2) * ch;
  for (size_t i = 0; i < total; ++i) {
    const unsigned nibble = (i % 2 == 0) ? (nibbles[i / 2] >> 4) : (nibbles[i / 2] & 0x0F);
    out[2 * ch + i] = st[i % ch].expand(nibble);
  }
  return true;
}

std::optional<Decoded> decodeMs(const Format& f, std::span<const uint8_t> data) {
  const auto ch = static_cast<size_t>(f.channels);
  const size_t header = 7 * ch;
  if (f.bits != 4 || f.blockAlign < header) return std::nullopt;
  size_t perBlock = 2 + (f.blockAlign - header) * 2 / ch;
  std::vector<std::array<int, 2>> coefs(kMsStandardCoefs.begin(), kMsStandardCoefs.end());
  if (f.extra.size() >= 4) {
    const size_t stated = rd16(f.extra.data());
    const size_t numCoefs = rd16(f.extra.data() + 2);
    if (stated > perBlock || numCoefs < 1 || numCoefs > 256 || f.extra.size() < 4 + 4 * numCoefs) return std::nullopt;
    if (stated > 0) perBlock = stated;
    if (perBlock < 2) return std::nullopt;
    coefs.resize(numCoefs);
    for (size_t i = 0; i < numCoefs; ++i) {
      coefs[i] = {rds16(f.extra.data() + 4 + 4 * i), rds16(f.extra.data() + 6 + 4 * i)};
    }
  }
  const size_t rest = data.size() % f.blockAlign;
  const size_t lastCount = rest >= header ? std::min(perBlock, 2 + (rest - header) * 2 / ch) : 0;
  return decodeBlocks(f, data, perBlock, lastCount, [&](std::span<const uint8_t> block, size_t count, int16_t* out) {
    return decodeMsBlock(block, f.channels, count, coefs, out);
  });
}

// ---- Conversion to the mixer's format

int16_t lerp(int a, int b, uint64_t frac) {
  // a + (b - a) * frac / kMixRate, rounded to nearest, ties away from zero.
  const int64_t v = static_cast<int64_t>(a) * kMixRate + static_cast<int64_t>(b - a) * static_cast<int64_t>(frac);
  const int64_t half = kMixRate / 2;
  return clamp16(v >= 0 ? (v + half) / kMixRate : -((-v + half) / kMixRate));
}

std::shared_ptr<const PcmData> toMixFormat(const Decoded& d, uint32_t rate) {
  const size_t inFrames = d.frames();
  const uint64_t outFrames64 = std::max<uint64_t>(1, (static_cast<uint64_t>(inFrames) * kMixRate + rate / 2) / rate);
  if (outFrames64 > kMaxDecodedFrames) return nullptr;
  const auto outFrames = static_cast<size_t>(outFrames64);
  const auto ch = static_cast<size_t>(d.channels);

  auto pcm = std::make_shared<PcmData>();
  pcm->samples.resize(outFrames * kMixChannels);
  int16_t* out = pcm->samples.data();
  const int16_t* in = d.samples.data();
  for (size_t i = 0; i < outFrames; ++i) {
    // Output frame i sits at i * rate / kMixRate input frames.
    const uint64_t at = static_cast<uint64_t>(i) * rate;
    size_t idx = static_cast<size_t>(at / kMixRate);
    uint64_t frac = at % kMixRate;
    if (idx >= inFrames) {
      idx = inFrames - 1;
      frac = 0;
    }
    const size_t next = idx + 1 < inFrames ? idx + 1 : idx;
    for (size_t c = 0; c < kMixChannels; ++c) {
      const size_t src = std::min(c, ch - 1);  // mono feeds both sides
      out[i * kMixChannels + c] = lerp(in[idx * ch + src], in[next * ch + src], frac);
    }
  }
  return pcm;
}

std::shared_ptr<const PcmData> decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || bytes.size() > kMaxWavBytes) return nullptr;
  if (!isId(bytes.data(), "RIFF") || !isId(bytes.data() + 8, "WAVE")) return nullptr;
  const auto chunks = walkChunks(bytes);
  if (!chunks) return nullptr;
  const Format& f = *chunks->fmt;
  std::optional<Decoded> d;
  switch (f.tag) {
    case kFormatPcm:
      d = decodePcm(f, chunks->data);
      break;
    case kFormatImaAdpcm:
      d = decodeIma(f, chunks->data);
      break;
    case kFormatMsAdpcm:
      d = decodeMs(f, chunks->data);
      break;
    default:
      return nullptr;
  }
  if (!d || d->frames() == 0) return nullptr;
  return toMixFormat(*d, f.rate);
}

}  // namespace

std::shared_ptr<const PcmData> decodeWav(std::span<const uint8_t> bytes) {
  try {
    return decode(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace pf
