// Writes tiny AVI movies for tests, encoded with FFmpeg: each frame one flat colour, and optionally a sound track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/picture.h"

namespace fixtures {

enum class AviCodec { Mpeg4, Mjpeg };

struct AviSpec {
  int width = 32, height = 24;  // even sizes: both codecs store colour at half resolution
  int frames = 6;
  int fpsNum = 10, fpsDen = 1;  // frames per second, as a fraction
  AviCodec codec = AviCodec::Mpeg4;
  // false: the file holds no video stream at all (only the sound track, if any).
  bool video = true;
  // Colour of frame i: colors[i % size]; empty for the built-in palette (aviPaletteColor).
  std::vector<pf::Color> colors;
  // true: frame i is its colour overlaid with a pattern of gradients and stripes that differs from row to row,
  // column to column and frame to frame, so that every step of decoding, converting and scaling shows.
  bool pattern = false;
  // Length of the sound track in ms; negative for a movie without sound. The sound is 16-bit PCM, a square wave
  // of amplitude kAviToneLevel and period 100 samples, which is never zero.
  int audioMs = -1;
  int audioRate = 44100;
  int audioChannels = 2;
};

constexpr int16_t kAviToneLevel = 8000;

// The built-in palette: well-separated colours, so that neighbouring frames are told apart.
pf::Color aviPaletteColor(int i);
// The colour that frame i of `spec` was painted with.
pf::Color aviFrameColor(const AviSpec& spec, int i);
// The number of sound frames (samples per channel) the file holds: audioMs at audioRate, rounded down.
int64_t aviAudioFrames(const AviSpec& spec);

// Encodes the movie into `path`. Returns false if FFmpeg could not encode or write it.
bool writeAvi(const std::string& path, const AviSpec& spec);

}  // namespace fixtures
