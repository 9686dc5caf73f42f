// WAV fixtures made by code: PCM files, IMA and MS ADPCM encoders, raw RIFF building blocks for broken files, and
// a tone generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// ---- Tones

// A test tone: the left channel is a sine of `leftHz`, the right one a sine of `rightHz` at half the amplitude, so
// that a swapped or duplicated channel shows.
struct SineTone {
  double leftHz = 440.0;
  double rightHz = 660.0;
  int amplitude = 12000;
  // The ideal value of channel `channel` (0 left, 1 right) at `seconds`.
  double at(int channel, double seconds) const;
};

// `frames` frames of `tone` sampled at `rate`, interleaved; a mono tone is the left channel only.
std::vector<int16_t> makeSineTone(const SineTone& tone, int rate, int channels, size_t frames);

// ---- Whole files

std::vector<uint8_t> wavPcm16(const std::vector<int16_t>& interleaved, int channels, int rate);
// 8-bit samples are unsigned, 128 is silence.
std::vector<uint8_t> wavPcm8(const std::vector<uint8_t>& interleaved, int channels, int rate);
// The 16-bit samples cut to 8 bits (rounded), for 8-bit fixtures of a tone.
std::vector<uint8_t> to8Bit(const std::vector<int16_t>& samples);

// An ADPCM file and what a correct decoder makes of it (interleaved, at the file's rate): the encoders track the
// decoder's state exactly, so `decoded` is the expected output sample for sample.
struct AdpcmWav {
  std::vector<uint8_t> bytes;
  std::vector<int16_t> decoded;
};
// `blockAlign` 0 picks the usual 256 bytes per channel. The last block is short when the samples run out.
AdpcmWav wavImaAdpcm(const std::vector<int16_t>& interleaved, int channels, int rate, int blockAlign = 0);
AdpcmWav wavMsAdpcm(const std::vector<int16_t>& interleaved, int channels, int rate, int blockAlign = 0);

// ---- Building blocks, for files that are broken on purpose

namespace wav {

using Bytes = std::vector<uint8_t>;

struct Chunk {
  std::string id;  // four characters
  Bytes body;
  // The size written in the chunk header; -1 writes body.size().
  int64_t statedSize = -1;
};
// "RIFF" <size> "WAVE" and the chunks, odd bodies padded with a zero byte.
Bytes riff(const std::vector<Chunk>& chunks);
// The body of a "fmt " chunk; `extra` (with its cbSize) is written when not empty or when `withCbSize`.
Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
              const Bytes& extra = {}, bool withCbSize = false);

void put16(Bytes& out, uint16_t v);
void put32(Bytes& out, uint32_t v);

// Writes `bytes` to `path`; false when it cannot.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace wav

}  // namespace fixtures
