// The pieces of WAV decoding that the whole-file decoder and the stream share: the RIFF walk, the format, the
// block layout of the ADPCM codecs, the block decoders and the resampler's arithmetic. Private to media/.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace pf::wav {

constexpr uint16_t kFormatPcm = 0x0001;
constexpr uint16_t kFormatMsAdpcm = 0x0002;
constexpr uint16_t kFormatImaAdpcm = 0x0011;
constexpr uint16_t kFormatExtensible = 0xFFFE;

inline uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t rds16(const uint8_t* p) { return static_cast<int16_t>(rd16(p)); }
inline uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline bool isId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t rate = 0;
  size_t blockAlign = 0;
  uint16_t bits = 0;
  std::span<const uint8_t> extra;  // the bytes after cbSize, clipped to the chunk
};

// The format chunk's body; nullopt for a format this decoder does not take.
std::optional<Format> parseFmt(std::span<const uint8_t> body);

// Where the first "fmt " and "data" chunks are. Only this much of a format chunk is ever looked at (its fixed
// part and the largest cbSize), so a hostile chunk size costs nothing.
constexpr size_t kFmtBytesRead = 18 + 0xFFFF;
struct ChunkPlaces {
  uint64_t fmtOffset = 0, fmtSize = 0;  // fmtSize is clipped to kFmtBytesRead
  uint64_t dataOffset = 0, dataSize = 0;
};

// Walks the chunks after "WAVE" of a file of `fileSize` bytes, reading each chunk header through
// `readHeader(offset, 8 bytes out)` (false when it cannot). Unknown chunks are skipped; a chunk that claims more
// bytes than the file has is a truncated file, unless the "fmt " and "data" chunks were both found before it.
template <class ReadHeader>
std::optional<ChunkPlaces> walkChunks(uint64_t fileSize, ReadHeader readHeader) {
  ChunkPlaces c;
  bool haveFmt = false, haveData = false;
  uint64_t pos = 12;
  while (fileSize >= pos && fileSize - pos >= 8) {
    uint8_t hdr[8];
    if (!readHeader(pos, hdr)) return std::nullopt;
    const uint64_t size = rd32(hdr + 4);
    pos += 8;
    if (size > fileSize - pos) return std::nullopt;
    if (isId(hdr, "fmt ") && !haveFmt) {
      haveFmt = true;
      c.fmtOffset = pos;
      c.fmtSize = std::min<uint64_t>(size, kFmtBytesRead);
    } else if (isId(hdr, "data") && !haveData) {
      haveData = true;
      c.dataOffset = pos;
      c.dataSize = size;
    }
    if (haveFmt && haveData) return c;
    pos += size;
    if (size % 2 == 1) {
      if (pos == fileSize) break;  // a last odd chunk may lack its pad byte
      ++pos;
    }
  }
  return std::nullopt;
}

// How the sound data of a format is cut: PCM in frames of `frameBytes`, ADPCM in blocks of `blockAlign` bytes that
// hold `perBlock` frames each, then a last short block of `lastCount` frames (0 when there is none).
struct Layout {
  size_t frames = 0;  // at the file's rate
  size_t frameBytes = 0;
  size_t perBlock = 0, lastCount = 0, fullBlocks = 0;
  size_t headerBytes = 0;                  // ADPCM: the block header (all channels)
  std::vector<std::array<int, 2>> coefs;   // MS ADPCM: the predictor coefficients
};

// The layout of `dataSize` bytes of `f`; nullopt for a format whose blocks cannot hold their own header and
// whole sample groups, and for a sound of no frames or more than kMaxDecodedFrames.
std::optional<Layout> layoutOf(const Format& f, size_t dataSize);

// Whether an ADPCM block header is sound (step index at most 88; predictor inside the coefficient table).
bool blockHeaderOk(const Format& f, const Layout& l, std::span<const uint8_t> block);

// Decodes `count` frames of one block (whose header blockHeaderOk passed and which holds the bytes for them) into
// `out`, interleaved by the file's channels. Returns false for a header that is not sound.
bool decodeImaBlock(std::span<const uint8_t> block, int channels, size_t count, int16_t* out);
bool decodeMsBlock(std::span<const uint8_t> block, int channels, size_t count,
                   const std::vector<std::array<int, 2>>& coefs, int16_t* out);

// PCM bytes to samples: 8 bits unsigned, 16 bits signed little-endian.
void decodePcmSamples(std::span<const uint8_t> data, int bits, size_t samples, int16_t* out);

// ---- Resampling to the mixer's rate by linear interpolation

// The number of mixer frames a sound of `inFrames` at `rate` gives.
uint64_t mixFramesOf(size_t inFrames, uint32_t rate);

// Output frame i sits between input frames `idx` and `next` (the same frame at the end), `frac` / kMixRate of
// the way.
struct Position {
  size_t idx, next;
  uint64_t frac;
};
Position positionOf(size_t i, uint32_t rate, size_t inFrames);

// a + (b - a) * frac / kMixRate, rounded to nearest, ties away from zero.
int16_t lerp(int a, int b, uint64_t frac);

}  // namespace pf::wav
