#include "raw_avi.h"

#include <algorithm>
#include <fstream>

namespace fixtures::rawavi {
namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAvifIsInterleaved = 0x100;
constexpr uint32_t kAviifKeyframe = 0x10;

void put16(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void put32(Bytes& out, uint32_t v) {
  put16(out, uint16_t(v));
  put16(out, uint16_t(v >> 16));
}

void putId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A chunk: its id, the size of its body as it is, the body, and a zero byte after an odd body.
void putChunk(Bytes& out, const char* id, const Bytes& body) {
  putId(out, id);
  put32(out, uint32_t(body.size()));
  append(out, body);
  if (body.size() % 2) out.push_back(0);
}

// A LIST of the given type around `body`, which already holds whole chunks.
void putList(Bytes& out, const char* type, const Bytes& body) {
  putId(out, "LIST");
  put32(out, uint32_t(body.size() + 4));
  putId(out, type);
  append(out, body);
}

const char* chunkId(Stream s) { return s == Stream::Video ? "00db" : "01wb"; }

// What the headers of one stream need to know of its chunks.
struct Tally {
  int64_t count = 0;
  int64_t bytes = 0;
  uint32_t largest = 0;
};

Tally tally(const Spec& spec, Stream s) {
  Tally t;
  for (const Chunk& c : spec.chunks) {
    if (c.stream != s) continue;
    ++t.count;
    t.bytes += int64_t(c.data.size());
    t.largest = std::max(t.largest, uint32_t(c.data.size()));
  }
  return t;
}

// An strh of 56 bytes; rcFrame covers the picture for video and is empty for sound.
Bytes streamHeader(const char* type, uint32_t scale, uint32_t rate, uint32_t length, uint32_t bufferSize,
                   uint32_t sampleSize, int width, int height) {
  Bytes h;
  putId(h, type);
  put32(h, 0);  // fccHandler: BI_RGB frames need no codec
  put32(h, 0);  // dwFlags
  put16(h, 0);  // wPriority
  put16(h, 0);  // wLanguage
  put32(h, 0);  // dwInitialFrames
  put32(h, scale);
  put32(h, rate);
  put32(h, 0);  // dwStart
  put32(h, length);
  put32(h, bufferSize);
  put32(h, 0xFFFFFFFF);  // dwQuality: the default
  put32(h, sampleSize);
  put16(h, 0);
  put16(h, 0);
  put16(h, uint16_t(width));
  put16(h, uint16_t(height));
  return h;
}

Bytes videoList(const Spec& spec, uint32_t frames, uint32_t largest) {
  Bytes strl;
  const uint32_t scale = uint32_t(spec.fpsDen), rate = uint32_t(spec.fpsNum);
  putChunk(strl, "strh", streamHeader("vids", scale, rate, frames, largest, 0, spec.width, spec.height));
  Bytes bih;
  put32(bih, 40);
  put32(bih, uint32_t(spec.width));
  put32(bih, uint32_t(spec.height));  // positive: the rows run bottom up
  put16(bih, 1);                      // biPlanes
  put16(bih, 24);                     // biBitCount
  put32(bih, 0);                      // biCompression: BI_RGB
  put32(bih, uint32_t(stride(spec) * spec.height));
  put32(bih, 0);  // biXPelsPerMeter
  put32(bih, 0);  // biYPelsPerMeter
  put32(bih, 0);  // biClrUsed
  put32(bih, 0);  // biClrImportant
  putChunk(strl, "strf", bih);
  Bytes out;
  putList(out, "strl", strl);
  return out;
}

Bytes soundList(const Spec& spec, const Tally& t) {
  const uint32_t align = uint32_t(blockAlign(spec));
  Bytes strl;
  const uint32_t length = uint32_t(t.bytes / align);
  putChunk(strl, "strh", streamHeader("auds", align, uint32_t(spec.rate) * align, length, t.largest, align, 0, 0));
  Bytes wfx;
  put16(wfx, 1);  // WAVE_FORMAT_PCM
  put16(wfx, uint16_t(spec.channels));
  put32(wfx, uint32_t(spec.rate));
  put32(wfx, uint32_t(spec.rate) * align);
  put16(wfx, uint16_t(align));
  put16(wfx, 16);
  put16(wfx, 0);  // cbSize: PCM carries nothing more
  putChunk(strl, "strf", wfx);
  Bytes out;
  putList(out, "strl", strl);
  return out;
}

}  // namespace

int stride(const Spec& spec) { return (spec.width * 3 + 3) / 4 * 4; }

int blockAlign(const Spec& spec) { return spec.channels * 2; }

Bytes frame(const Spec& spec, uint8_t r, uint8_t g, uint8_t b) {
  Bytes out(size_t(stride(spec)) * size_t(spec.height), 0);
  for (int y = 0; y < spec.height; ++y) {
    uint8_t* row = out.data() + size_t(y) * size_t(stride(spec));
    for (int x = 0; x < spec.width; ++x) {
      // A DIB keeps its colours in the order blue, green, red.
      row[x * 3] = b;
      row[x * 3 + 1] = g;
      row[x * 3 + 2] = r;
    }
  }
  return out;
}

Bytes sound(const Spec& spec, int64_t fromSample, int64_t samples) {
  Bytes out;
  out.reserve(size_t(std::max<int64_t>(samples, 0)) * size_t(blockAlign(spec)));
  for (int64_t i = fromSample; i < fromSample + samples; ++i) {
    // The phase is taken modulo the period the mathematical way, so that a wave starting before zero still lines up.
    const int64_t phase = (i % kTonePeriod + kTonePeriod) % kTonePeriod;
    const int16_t v = phase < kTonePeriod / 2 ? kToneLevel : int16_t(-kToneLevel);
    for (int c = 0; c < spec.channels; ++c) put16(out, uint16_t(v));
  }
  return out;
}

Bytes build(const Spec& spec) {
  const Tally video = tally(spec, Stream::Video);
  const Tally audio = tally(spec, Stream::Sound);
  const uint32_t frames = uint32_t(spec.headerFrames < 0 ? video.count : spec.headerFrames);
  const uint32_t largest = std::max(video.largest, audio.largest);

  const int64_t microSecPerFrame = (1000000LL * spec.fpsDen + spec.fpsNum / 2) / spec.fpsNum;
  const int64_t videoRate = int64_t(stride(spec)) * spec.height * spec.fpsNum / spec.fpsDen;
  const int64_t soundRate = spec.sound ? int64_t(spec.rate) * blockAlign(spec) : 0;

  Bytes avih;
  put32(avih, uint32_t(microSecPerFrame));
  put32(avih, uint32_t(videoRate + soundRate));  // dwMaxBytesPerSec
  put32(avih, 0);                                // dwPaddingGranularity
  put32(avih, (spec.writeIndex ? kAvifHasIndex : 0) | (spec.sound ? kAvifIsInterleaved : 0));
  put32(avih, frames);
  put32(avih, 0);  // dwInitialFrames
  put32(avih, spec.sound ? 2 : 1);
  put32(avih, largest);
  put32(avih, uint32_t(spec.width));
  put32(avih, uint32_t(spec.height));
  for (int i = 0; i < 4; ++i) put32(avih, 0);  // dwReserved

  Bytes hdrl;
  putChunk(hdrl, "avih", avih);
  append(hdrl, videoList(spec, frames, video.largest));
  if (spec.sound) append(hdrl, soundList(spec, audio));

  // Each chunk's offset from the 'movi' fourcc, which is where idx1 counts from.
  Bytes movi;
  std::vector<uint32_t> offsets;
  for (const Chunk& c : spec.chunks) {
    offsets.push_back(uint32_t(movi.size() + 4));
    putChunk(movi, chunkId(c.stream), c.data);
  }

  Bytes body;
  putId(body, "AVI ");
  putList(body, "hdrl", hdrl);
  putList(body, "movi", movi);
  if (spec.writeIndex) {
    std::vector<int> order = spec.index;
    if (order.empty())
      for (size_t i = 0; i < spec.chunks.size(); ++i) order.push_back(int(i));
    Bytes idx1;
    for (int i : order) {
      const Chunk& c = spec.chunks.at(size_t(i));
      putId(idx1, chunkId(c.stream));
      put32(idx1, c.stream == Stream::Video ? kAviifKeyframe : 0);
      put32(idx1, offsets.at(size_t(i)));
      put32(idx1, uint32_t(c.data.size()));
    }
    putChunk(body, "idx1", idx1);
  }

  Bytes out;
  putChunk(out, "RIFF", body);
  return out;
}

bool write(const std::string& path, const Spec& spec) {
  const Bytes bytes = build(spec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out.flush());
}

}  // namespace fixtures::rawavi
