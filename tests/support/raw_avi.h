// AVI files put together byte by byte, for tests that need a say over what no encoder would write: the size of each
// chunk, how video and sound interleave, what the idx1 index points at and what the headers claim. The video is
// uncompressed 24-bit DIB frames, the sound 16-bit PCM; nothing here goes through FFmpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures::rawavi {

using Bytes = std::vector<uint8_t>;

enum class Stream { Video, Sound };

// One chunk of LIST 'movi': '00db' for video, '01wb' for sound (whether or not the file declares a sound stream).
struct Chunk {
  Stream stream;
  Bytes data;
};

struct Spec {
  // Uncompressed 24-bit bottom-up DIB frames (BI_RGB), each row padded to 4 bytes.
  int width = 160, height = 120;
  // Video frames per second as a fraction: the video strh has dwRate = fpsNum and dwScale = fpsDen.
  int fpsNum = 10, fpsDen = 1;
  // true: a second stream of 16-bit PCM at `rate` with `channels`.
  bool sound = false;
  int rate = 44100, channels = 2;
  // In file order inside LIST 'movi'.
  std::vector<Chunk> chunks;
  // avih dwTotalFrames and the video strh dwLength; -1 writes the number of video chunks.
  int64_t headerFrames = -1;
  // true: an 'idx1' follows LIST 'movi', its offsets relative to the 'movi' fourcc, video entries marked as key
  // frames.
  bool writeIndex = true;
  // Empty: one idx1 entry per chunk, in order. Otherwise each entry names a chunk by its number in `chunks`, in any
  // order and as often as wanted. FFmpeg works out where the offsets count from by taking the first entry for the
  // first chunk of 'movi', so an index that starts at another chunk is read shifted.
  std::vector<int> index;
};

// The square wave of `sound` swings between these two levels, so that no sample of it is ever silent.
constexpr int16_t kToneLevel = 8000;
constexpr int kTonePeriod = 100;

// The bytes of one row of a frame, padding included.
int stride(const Spec& spec);
// The block of one sound frame (a sample of each channel), in bytes.
int blockAlign(const Spec& spec);

// The bytes of one frame painted a single colour, at the width and height of `Spec`.
Bytes frame(const Spec& spec, uint8_t r, uint8_t g, uint8_t b);
// `samples` sound frames in the PCM format of `Spec`, starting at sound frame `fromSample` of the square wave
// (every channel alike), so that consecutive calls continue one another.
Bytes sound(const Spec& spec, int64_t fromSample, int64_t samples);
// The whole file.
Bytes build(const Spec& spec);
// Writes the whole file to `path`; false when it cannot.
bool write(const std::string& path, const Spec& spec);

}  // namespace fixtures::rawavi
