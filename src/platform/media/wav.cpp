// WAV decoding: our own RIFF walker, PCM and the two common ADPCM codecs, and a resampler to the mixer's format.
//
// Every read goes through bounds checked above it; the decoders work on spans whose sizes were validated against
// the block layout before any byte is touched. Anything the decoder cannot read whole gives nil.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>

#include "platform/media/sound.h"
#include "platform/media/wav_codec.h"

namespace pf::wav {
namespace {

constexpr uint32_t kMinRate = 4000;
constexpr uint32_t kMaxRate = 192000;

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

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
// Indexed by the nibble with its sign bit, so both halves match: magnitudes 0 to 3 lower the step
// index by one, and 4 to 7 raise it by 2, 4, 6 or 8.
constexpr std::array<int, 16> kImaIndexShift = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
  int predictor = 0;
  int index = 0;
  // Adds step/8, plus step, step/2 and step/4 for magnitude bits 4, 2 and 1, then subtracts or
  // adds by bit 8; with step 7, nibble 7 adds 0 + 7 + 3 + 1 = 11 and nibble 15 subtracts 11.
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

// ---- MS ADPCM
//
// A block holds per channel a predictor index (bytes), an initial delta, then the second and the first sample
// (int16 each, channel after channel within each field). The first two output samples come from the header; the
// rest are nibbles, high nibble first, alternating channels in stereo.

constexpr std::array<int, 16> kMsAdaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                               768, 614, 512, 409, 307, 230, 230, 230};
constexpr std::array<std::array<int, 2>, 7> kMsStandardCoefs = {
    {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}};
// Capping delta here keeps the largest adaptation factor, 768, times delta within int for the next
// sample.
constexpr int kMsMaxDelta = 0x7FFFFFFF / 768;

struct MsState {
  int c1 = 0, c2 = 0;
  int delta = 0;
  int s1 = 0, s2 = 0;
  int16_t expand(unsigned nibble) {
    // Coefficients are in 1/256ths, so the pair {512, -256} predicts 2 * s1 - s2; the products are
    // taken in 64 bits.
    const int64_t predicted = (static_cast<int64_t>(s1) * c1 + static_cast<int64_t>(s2) * c2) >> 8;
    // The nibble is a 4-bit two's complement value: 7 stays 7, 8 becomes -8 and 15 becomes -1.
    const int signedNibble = (nibble & 8) ? static_cast<int>(nibble) - 16 : static_cast<int>(nibble);
    const int16_t sample = clamp16(predicted + static_cast<int64_t>(signedNibble) * delta);
    s2 = s1;
    s1 = sample;
    // Delta adapts by the factor for the raw nibble, in 1/256ths: 230 shrinks it to about 0.9
    // times and 768 triples it; the clamp then keeps it at least 16.
    delta = (kMsAdaptation[nibble & 15] * delta) >> 8;
    delta = std::clamp(delta, 16, kMsMaxDelta);
    return sample;
  }
};

std::optional<Layout> imaLayout(const Format& f, size_t dataSize) {
  const auto ch = static_cast<size_t>(f.channels);
  const size_t header = 4 * ch;
  const size_t group = 4 * ch;
  // The block must hold its header plus a whole number of groups of 4 bytes per channel.
  if (f.bits != 4 || f.blockAlign <= header || (f.blockAlign - header) % group != 0) return std::nullopt;
  Layout l;
  l.headerBytes = header;
  // The header holds one frame and each group eight; a mono block of 256 bytes gives 1 + 252 / 4 *
  // 8 = 505 frames.
  l.perBlock = 1 + (f.blockAlign - header) / group * 8;
  if (f.extra.size() >= 2) {
    const size_t stated = rd16(f.extra.data());
    // The count stated after cbSize may lower the frames a block holds, never raise them; zero
    // keeps the computed count.
    if (stated > l.perBlock) return std::nullopt;
    if (stated > 0) l.perBlock = stated;
  }
  const size_t rest = dataSize % f.blockAlign;
  // A trailing partial block counts its header frame and whole groups only: 100 mono bytes give 1
  // + 96 / 4 * 8 = 193 frames; fewer bytes than the header give none.
  l.lastCount = rest >= header ? std::min(l.perBlock, 1 + (rest - header) / group * 8) : 0;
  return l;
}

std::optional<Layout> msLayout(const Format& f, size_t dataSize) {
  const auto ch = static_cast<size_t>(f.channels);
  const size_t header = 7 * ch;
  if (f.bits != 4 || f.blockAlign < header) return std::nullopt;
  Layout l;
  l.headerBytes = header;
  // The header holds two frames, and each byte holds two nibbles shared over the channels: a
  // stereo block of 512 bytes gives 2 + 498 * 2 / 2 = 500 frames.
  l.perBlock = 2 + (f.blockAlign - header) * 2 / ch;
  l.coefs.assign(kMsStandardCoefs.begin(), kMsStandardCoefs.end());
  if (f.extra.size() >= 4) {
    const size_t stated = rd16(f.extra.data());
    const size_t numCoefs = rd16(f.extra.data() + 2);
    // The file's own coefficient table, read from offset 4 of the extra bytes, replaces the seven
    // standard pairs only when all numCoefs pairs are present.
    if (stated > l.perBlock || numCoefs < 1 || numCoefs > 256 || f.extra.size() < 4 + 4 * numCoefs) return std::nullopt;
    if (stated > 0) l.perBlock = stated;
    // decodeMsBlock subtracts the two header frames from the count, so a block of fewer than two
    // frames is refused.
    if (l.perBlock < 2) return std::nullopt;
    l.coefs.resize(numCoefs);
    for (size_t i = 0; i < numCoefs; ++i) {
      l.coefs[i] = {rds16(f.extra.data() + 4 + 4 * i), rds16(f.extra.data() + 6 + 4 * i)};
    }
  }
  const size_t rest = dataSize % f.blockAlign;
  l.lastCount = rest >= header ? std::min(l.perBlock, 2 + (rest - header) * 2 / ch) : 0;
  return l;
}

// Samples at the file's rate, interleaved by the file's channel count.
struct Decoded {
  std::vector<int16_t> samples;
  int channels = 0;
  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// Decodes the sound data whole.
std::optional<Decoded> decodeData(const Format& f, const Layout& l, std::span<const uint8_t> data) {
  Decoded d;
  d.channels = f.channels;
  const auto ch = static_cast<size_t>(f.channels);
  // Sized from the layout up front; each block then writes exactly its count of frames.
  d.samples.resize(l.frames * ch);
  if (f.tag == kFormatPcm) {
    decodePcmSamples(data, f.bits, d.samples.size(), d.samples.data());
    return d;
  }
  int16_t* out = d.samples.data();
  // Block index fullBlocks is the short last block; a count of zero there means it does not exist.
  for (size_t b = 0; b <= l.fullBlocks; ++b) {
    const size_t count = b < l.fullBlocks ? l.perBlock : l.lastCount;
    if (count == 0) break;
    // The last block may be shorter than blockAlign, so its span is clipped to the data left.
    const auto block = data.subspan(b * f.blockAlign, std::min(f.blockAlign, data.size() - b * f.blockAlign));
    const bool ok = f.tag == kFormatImaAdpcm ? decodeImaBlock(block, f.channels, count, out)
                                             : decodeMsBlock(block, f.channels, count, l.coefs, out);
    if (!ok) return std::nullopt;
    out += count * ch;
  }
  return d;
}

std::shared_ptr<const PcmData> toMixFormat(const Decoded& d, uint32_t rate) {
  const size_t inFrames = d.frames();
  const uint64_t outFrames64 = mixFramesOf(inFrames, rate);
  if (outFrames64 > kMaxDecodedFrames) return nullptr;
  const auto outFrames = static_cast<size_t>(outFrames64);
  const auto ch = static_cast<size_t>(d.channels);

  auto pcm = std::make_shared<PcmData>();
  pcm->samples.resize(outFrames * kMixChannels);
  int16_t* out = pcm->samples.data();
  const int16_t* in = d.samples.data();
  for (size_t i = 0; i < outFrames; ++i) {
    const Position p = positionOf(i, rate, inFrames);
    for (size_t c = 0; c < kMixChannels; ++c) {
      const size_t src = std::min(c, ch - 1);  // mono feeds both sides
      out[i * kMixChannels + c] = lerp(in[p.idx * ch + src], in[p.next * ch + src], p.frac);
    }
  }
  return pcm;
}

// A file's format, its layout and its sound data, found and checked.
struct Parsed {
  Format format;
  Layout layout;
  std::span<const uint8_t> data;
};

std::optional<Parsed> parse(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || bytes.size() > kMaxWavBytes) return std::nullopt;
  if (!isId(bytes.data(), "RIFF") || !isId(bytes.data() + 8, "WAVE")) return std::nullopt;
  // The in-memory reader always succeeds, and walkChunks only returns places whose sizes fit the
  // file, so both subspans below stay within bytes.
  const auto places = walkChunks(bytes.size(), [&](uint64_t at, uint8_t* out) {
    std::memcpy(out, bytes.data() + at, 8);
    return true;
  });
  if (!places) return std::nullopt;
  const auto f = parseFmt(bytes.subspan(places->fmtOffset, places->fmtSize));
  if (!f) return std::nullopt;
  const auto data = bytes.subspan(places->dataOffset, places->dataSize);
  auto l = layoutOf(*f, data.size());
  if (!l) return std::nullopt;
  return Parsed{*f, std::move(*l), data};
}

std::shared_ptr<const PcmData> decode(std::span<const uint8_t> bytes) {
  const auto p = parse(bytes);
  if (!p) return nullptr;
  const auto d = decodeData(p->format, p->layout, p->data);
  if (!d || d->frames() == 0) return nullptr;
  return toMixFormat(*d, p->format.rate);
}

}  // namespace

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
    // cbSize is clipped to the bytes the chunk really has, so a large cbSize cannot reach past it.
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

std::optional<Layout> layoutOf(const Format& f, size_t dataSize) {
  std::optional<Layout> l;
  switch (f.tag) {
    case kFormatPcm:
      if (f.bits != 8 && f.bits != 16) return std::nullopt;
      l.emplace();
      l->frameBytes = f.bits / 8 * static_cast<size_t>(f.channels);
      l->frames = dataSize / l->frameBytes;  // a trailing partial frame is dropped
      return l->frames == 0 ? std::nullopt : l;
    case kFormatImaAdpcm:
      l = imaLayout(f, dataSize);
      break;
    case kFormatMsAdpcm:
      l = msLayout(f, dataSize);
      break;
    default:
      return std::nullopt;
  }
  if (!l) return std::nullopt;
  // Both ADPCM layouts refuse a blockAlign smaller than the header, so it is never zero here.
  l->fullBlocks = dataSize / f.blockAlign;
  // Example: 3 full IMA mono blocks of 505 frames and a 193-frame tail give 1708 frames.
  l->frames = l->fullBlocks * l->perBlock + l->lastCount;
  if (l->frames == 0 || l->frames > kMaxDecodedFrames) return std::nullopt;
  return l;
}

bool blockHeaderOk(const Format& f, const Layout& l, std::span<const uint8_t> block) {
  const auto ch = static_cast<size_t>(f.channels);
  if (block.size() < l.headerBytes) return false;
  for (size_t c = 0; c < ch; ++c) {
    // The IMA step index is the third header byte of each channel; the MS predictor index is byte
    // c.
    if (f.tag == kFormatImaAdpcm && block[4 * c + 2] > 88) return false;
    if (f.tag == kFormatMsAdpcm && block[c] >= l.coefs.size()) return false;
  }
  return true;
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
      // Group g of channel c sits after g groups of every channel and c groups of this one.
      const uint8_t* bytes = groups + (g * ch + c) * 4;
      // The last group may be partial when count - 1 is not a multiple of 8.
      for (size_t j = 0; j < 8 && first + j < count; ++j) {
        const unsigned nibble = (j % 2 == 0) ? (bytes[j / 2] & 0x0F) : (bytes[j / 2] >> 4);
        out[(first + j) * ch + c] = st[c].expand(nibble);
      }
    }
  }
  return true;
}

bool decodeMsBlock(std::span<const uint8_t> block, int channels, size_t count,
                   const std::vector<std::array<int, 2>>& coefs, int16_t* out) {
  const auto ch = static_cast<size_t>(channels);
  std::array<MsState, 2> st;
  for (size_t c = 0; c < ch; ++c) {
    const size_t pred = block[c];
    if (pred >= coefs.size()) return false;
    st[c].c1 = coefs[pred][0];
    st[c].c2 = coefs[pred][1];
    // Each header field holds all channels before the next field: delta at ch, s1 at 3ch and s2 at
    // 5ch.
    st[c].delta = rds16(block.data() + ch + 2 * c);
    st[c].s1 = rds16(block.data() + 3 * ch + 2 * c);
    st[c].s2 = rds16(block.data() + 5 * ch + 2 * c);
    out[c] = static_cast<int16_t>(st[c].s2);
    out[ch + c] = static_cast<int16_t>(st[c].s1);
  }
  const uint8_t* nibbles = block.data() + 7 * ch;
  // After the two header frames, every frame takes one nibble per channel.
  const size_t total = (count - 2) * ch;
  for (size_t i = 0; i < total; ++i) {
    const unsigned nibble = (i % 2 == 0) ? (nibbles[i / 2] >> 4) : (nibbles[i / 2] & 0x0F);
    // i % ch alternates channels in stereo, so each byte holds channel 0 in its high nibble and
    // channel 1 in its low one.
    out[2 * ch + i] = st[i % ch].expand(nibble);
  }
  return true;
}

void decodePcmSamples(std::span<const uint8_t> data, int bits, size_t n, int16_t* out) {
  if (bits == 8) {
    // 8-bit PCM is unsigned: 0 maps to -32768, 128 to 0 and 255 to 32512.
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>((data[i] - 128) * 256);
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = rds16(data.data() + 2 * i);
  }
}

uint64_t mixFramesOf(size_t inFrames, uint32_t rate) {
  // Rounds inFrames * kMixRate / rate to the nearest frame, halves up, and gives at least one.
  return std::max<uint64_t>(1, (static_cast<uint64_t>(inFrames) * kMixRate + rate / 2) / rate);
}

Position positionOf(size_t i, uint32_t rate, size_t inFrames) {
  // Output frame i sits at i * rate / kMixRate input frames.
  const uint64_t at = static_cast<uint64_t>(i) * rate;
  size_t idx = static_cast<size_t>(at / kMixRate);
  uint64_t frac = at % kMixRate;
  // Past the last input frame, the last frame is held with no fraction, so reads stay in range.
  if (idx >= inFrames) {
    idx = inFrames - 1;
    frac = 0;
  }
  return Position{idx, idx + 1 < inFrames ? idx + 1 : idx, frac};
}

int16_t lerp(int a, int b, uint64_t frac) {
  const int64_t v = static_cast<int64_t>(a) * kMixRate + static_cast<int64_t>(b - a) * static_cast<int64_t>(frac);
  const int64_t half = kMixRate / 2;
  // v is the result in kMixRate-ths; rounding the magnitude and then restoring the sign sends ties
  // away from zero on both sides.
  return clamp16(v >= 0 ? (v + half) / kMixRate : -((-v + half) / kMixRate));
}

}  // namespace pf::wav

namespace pf {

namespace figures {
// Bytes held by live WavSamples, added when one is built and taken off in its destructor; relaxed
// order, as no other data is ordered by it.
std::atomic<int64_t> wavSampleBytes{0};
}  // namespace figures

int64_t wavSampleBytes() { return figures::wavSampleBytes.load(std::memory_order_relaxed); }

WavSamples::~WavSamples() { figures::wavSampleBytes.fetch_sub(counted_, std::memory_order_relaxed); }

std::shared_ptr<const WavSamples> decodeWavSamples(std::span<const uint8_t> bytes) {
  try {
    const auto p = wav::parse(bytes);
    if (!p) return nullptr;
    const wav::Format& f = p->format;
    auto out = std::make_shared<WavSamples>();
    out->rate_ = f.rate;
    out->channels_ = f.channels;
    out->inFrames_ = p->layout.frames;
    const uint64_t mixFrames = wav::mixFramesOf(out->inFrames_, f.rate);
    if (out->inFrames_ == 0 || mixFrames > kMaxDecodedFrames) return nullptr;
    out->frames_ = size_t(mixFrames);
    const size_t samples = out->inFrames_ * size_t(f.channels);
    if (f.tag == wav::kFormatPcm && f.bits == 8) {
      // 8-bit PCM is kept as its raw bytes, half the memory of int16 samples, and widened in
      // render; inFrames * channels never exceeds the data, as the frames were taken from its
      // size.
      out->bytes8_.assign(p->data.begin(), p->data.begin() + std::ptrdiff_t(samples));
    } else {
      auto d = wav::decodeData(f, p->layout, p->data);
      if (!d) return nullptr;
      out->samples16_ = std::move(d->samples);
    }
    out->counted_ = int64_t(out->bytes());
    figures::wavSampleBytes.fetch_add(out->counted_, std::memory_order_relaxed);
    return out;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void WavSamples::render(size_t from, size_t n, int16_t* out) const {
  const auto ch = size_t(channels_);
  auto sample = [&](size_t frame, size_t c) -> int {
    const size_t at = frame * ch + std::min(c, ch - 1);  // mono feeds both sides
    return bytes8_.empty() ? samples16_[at] : (int(bytes8_[at]) - 128) * 256;
  };
  // Output frame i sits at i * rate / kMixRate input frames: step along it instead of dividing at every frame.
  const uint64_t start = uint64_t(from) * rate_;
  // The same starting point as positionOf(from, ...), so render gives the whole-file decoder's
  // samples frame for frame.
  uint64_t idx = start / kMixRate, frac = start % kMixRate;
  for (size_t k = 0; k < n; ++k) {
    size_t a = size_t(idx);
    uint64_t f = frac;
    if (a >= inFrames_) {
      a = inFrames_ - 1;
      f = 0;
    }
    const size_t b = a + 1 < inFrames_ ? a + 1 : a;
    for (size_t c = 0; c < kMixChannels; ++c) out[k * kMixChannels + c] = wav::lerp(sample(a, c), sample(b, c), f);
    // Adds rate for the next output frame and carries whole kMixRate units into idx; the loop also
    // covers a rate above kMixRate, which carries more than once.
    frac += rate_;
    while (frac >= uint64_t(kMixRate)) {
      frac -= kMixRate;
      ++idx;
    }
  }
}

std::shared_ptr<const PcmData> decodeWav(std::span<const uint8_t> bytes) {
  try {
    return wav::decode(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace pf
