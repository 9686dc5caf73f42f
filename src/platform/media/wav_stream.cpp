// WAV files decoded as they play: the headers are read once, and each cursor decodes the pieces of the sound data
// that the frames it is asked for need, with the whole-file decoder's own block decoders and resampler.
//
// The data is cut into chunks: an ADPCM block each, or a run of PCM frames. A cursor keeps the one or two chunks
// that its next output frame lies between, decoded at the file's rate. Before it hands out frames it checks the
// headers of every block they need, in order; a damaged one ends the sound before the first frame that needs it,
// whether the frames are mixed or skipped, so that a sound ends at the same moment on every clock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "platform/files/media_read.h"
#include "platform/media/sound.h"
#include "platform/media/wav_codec.h"

namespace pf {

namespace {

constexpr size_t kPcmChunkFrames = 4096;

// Reads `n` bytes at `offset` for `reader` (nil: the opener); false unless all of them came.
bool readAt(const MediaFile& file, uint64_t offset, uint8_t* out, size_t n, MediaReader* reader = nullptr) {
  while (n > 0) {
    const ssize_t got = readMediaAt(file, out, n, offset, reader);
    if (got <= 0) return false;
    out += got;
    offset += uint64_t(got);
    n -= size_t(got);
  }
  return true;
}

}  // namespace

struct WavStream::Info {
  MediaFile file;  // its key taken once, at the open
  std::vector<uint8_t> fmtBytes;  // the format chunk as read; `fmt.extra` points into it
  wav::Format fmt;
  wav::Layout layout;
  uint64_t dataOffset = 0, dataSize = 0;
  size_t inFrames = 0, outFrames = 0;
  size_t chunkFrames = 0, chunks = 0;

  ~Info() {
    if (file.fd >= 0) ::close(file.fd);
  }

  bool adpcm() const { return fmt.tag != wav::kFormatPcm; }
  size_t chunkOf(size_t inFrame) const { return inFrame / chunkFrames; }
  size_t framesIn(size_t chunk) const { return std::min(chunkFrames, inFrames - chunk * chunkFrames); }

  // Whether the chunk's block header is sound (PCM has none). A header that cannot be read counts as damaged.
  bool chunkOk(size_t chunk, MediaReader* reader) const {
    if (!adpcm()) return true;
    uint8_t header[14];  // 7 bytes a channel at most
    const size_t n = layout.headerBytes;
    if (!readAt(file, dataOffset + uint64_t(chunk) * fmt.blockAlign, header, n, reader)) return false;
    return wav::blockHeaderOk(fmt, layout, std::span<const uint8_t>(header, n));
  }

  // Appends the chunk's frames at the file's rate to `out`, using `raw` for the file's bytes. What cannot be read
  // or decoded is silence. Returns false when the chunk's bytes could not be read.
  bool decodeChunk(size_t chunk, std::vector<int16_t>& out, std::vector<uint8_t>& raw, MediaReader* reader) const {
    const size_t ch = size_t(fmt.channels);
    const size_t count = framesIn(chunk);
    const size_t at = out.size();
    out.resize(at + count * ch, 0);
    int16_t* dst = out.data() + at;
    if (!adpcm()) {
      raw.resize(count * layout.frameBytes);
      if (!readAt(file, dataOffset + uint64_t(chunk) * chunkFrames * layout.frameBytes, raw.data(), raw.size(),
                  reader))
        return false;
      wav::decodePcmSamples(raw, fmt.bits, count * ch, dst);
      return true;
    }
    const uint64_t start = uint64_t(chunk) * fmt.blockAlign;
    raw.resize(size_t(std::min<uint64_t>(fmt.blockAlign, dataSize - start)));
    if (!readAt(file, dataOffset + start, raw.data(), raw.size(), reader)) return false;
    const bool ok = fmt.tag == wav::kFormatImaAdpcm
                        ? wav::decodeImaBlock(raw, fmt.channels, count, dst)
                        : wav::decodeMsBlock(raw, fmt.channels, count, layout.coefs, dst);
    if (!ok) std::fill(dst, dst + count * ch, int16_t(0));
    return true;
  }
};

WavStream::WavStream(std::unique_ptr<Info> info) : info_(std::move(info)) {}
WavStream::~WavStream() = default;

size_t WavStream::frames() const { return info_->outFrames; }

bool WavStream::takesReader() const { return mediaFileTakesReader(info_->file); }

std::shared_ptr<const WavStream> WavStream::open(int fd) {
  if (fd < 0) return nullptr;
  auto info = std::make_unique<Info>();
  info->file.fd = fd;
  try {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    info->file.dev = st.st_dev;
    info->file.ino = st.st_ino;
    const MediaFile& file = info->file;
    const uint64_t size = uint64_t(st.st_size);
    uint8_t riff[12];
    if (size < 12 || size > kMaxWavBytes || !readAt(file, 0, riff, 12)) return nullptr;
    if (!wav::isId(riff, "RIFF") || !wav::isId(riff + 8, "WAVE")) return nullptr;
    const auto places = wav::walkChunks(size, [&](uint64_t at, uint8_t* out) { return readAt(file, at, out, 8); });
    if (!places) return nullptr;
    info->fmtBytes.resize(size_t(places->fmtSize));
    if (!readAt(file, places->fmtOffset, info->fmtBytes.data(), info->fmtBytes.size())) return nullptr;
    const auto fmt = wav::parseFmt(info->fmtBytes);
    if (!fmt) return nullptr;
    info->fmt = *fmt;
    auto layout = wav::layoutOf(info->fmt, size_t(places->dataSize));
    if (!layout) return nullptr;
    info->layout = std::move(*layout);
    info->dataOffset = places->dataOffset;
    info->dataSize = places->dataSize;
    info->inFrames = info->layout.frames;
    const uint64_t out = wav::mixFramesOf(info->inFrames, info->fmt.rate);
    if (out > kMaxDecodedFrames) return nullptr;
    info->outFrames = size_t(out);
    info->chunkFrames = info->adpcm() ? info->layout.perBlock : kPcmChunkFrames;
    info->chunks = (info->inFrames + info->chunkFrames - 1) / info->chunkFrames;
    if (!info->chunkOk(0, nullptr)) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return std::shared_ptr<const WavStream>(new WavStream(std::move(info)));
}

// ---- Cursor

struct WavStream::Cursor::State {
  std::shared_ptr<const WavStream> stream;
  const Info* info = nullptr;
  MediaReader* reader = nullptr;
  size_t pos = 0;       // the next output frame
  size_t end = 0;       // the output frames there are: all of them, or those before a damaged block
  size_t checked = 1;   // chunks 0 .. checked-1 have sound headers (open checked the first)
  // The decoded chunks [winChunk, winChunk + winChunks), from input frame winBegin on, interleaved.
  size_t winChunk = 0, winChunks = 0, winBegin = 0;
  std::vector<int16_t> window;
  std::vector<uint8_t> raw;
  size_t unread = 0;  // input frames of the chunks decoded last that could not be read, in a row

  void decode(size_t chunk) {
    if (info->decodeChunk(chunk, window, raw, reader))
      unread = 0;
    else
      unread += info->framesIn(chunk);
  }

  // The first output frame that needs input frame `f` or a later one.
  size_t firstNeeding(size_t f) const {
    size_t lo = 0, hi = info->outFrames;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (wav::positionOf(mid, info->fmt.rate, info->inFrames).next >= f)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  // Checks the headers of every chunk that output frames up to `last` need; a damaged one moves `end` back.
  void checkThrough(size_t last) {
    const size_t need = info->chunkOf(wav::positionOf(last, info->fmt.rate, info->inFrames).next);
    while (checked <= need && checked < info->chunks) {
      if (!info->chunkOk(checked, reader)) {
        end = std::min(end, firstNeeding(checked * info->chunkFrames));
        checked = info->chunks;  // nothing after it is reached
        return;
      }
      ++checked;
    }
  }

  // How many of the next `n` frames there are, with the headers they need checked.
  size_t available(size_t n) {
    n = std::min(n, left());
    if (n > 0) checkThrough(pos + n - 1);
    return std::min(n, left());
  }
  size_t left() const { return end > pos ? end - pos : 0; }

  // Checks ahead for the frame after the ones handed out, so that done() turns true with the last one.
  void lookAhead() {
    if (pos < end) checkThrough(pos);
  }

  // Makes the window hold input frames `idx` and `next`.
  void cover(size_t idx, size_t next) {
    const size_t winEnd = winBegin + window.size() / size_t(info->fmt.channels);
    if (winChunks > 0 && idx >= winBegin && next < winEnd) return;
    const size_t first = info->chunkOf(idx);
    const size_t ch = size_t(info->fmt.channels);
    if (winChunks == 2 && first == winChunk + 1) {
      // Moving on: keep the second chunk, add the one after it.
      const size_t keep = info->framesIn(first) * ch;
      std::copy(window.end() - std::ptrdiff_t(keep), window.end(), window.begin());
      window.resize(keep);
      winChunks = 1;
    } else {
      window.clear();
      decode(first);
      winChunks = 1;
    }
    winChunk = first;
    winBegin = first * info->chunkFrames;
    if (info->chunkOf(next) != first) {
      decode(first + 1);
      winChunks = 2;
    }
  }
};

WavStream::Cursor::Cursor(std::shared_ptr<const WavStream> stream, MediaReader* reader)
    : st_(std::make_unique<State>()) {
  st_->info = stream->info_.get();
  st_->reader = reader;
  st_->end = st_->info->outFrames;
  st_->stream = std::move(stream);
  st_->lookAhead();
}

WavStream::Cursor::~Cursor() = default;
WavStream::Cursor::Cursor(Cursor&&) noexcept = default;

size_t WavStream::Cursor::read(int16_t* out, size_t n) {
  State& s = *st_;
  n = s.available(n);
  const Info& info = *s.info;
  const size_t ch = size_t(info.fmt.channels);
  for (size_t k = 0; k < n; ++k) {
    const wav::Position p = wav::positionOf(s.pos + k, info.fmt.rate, info.inFrames);
    s.cover(p.idx, p.next);
    const int16_t* a = s.window.data() + (p.idx - s.winBegin) * ch;
    const int16_t* b = s.window.data() + (p.next - s.winBegin) * ch;
    for (size_t c = 0; c < kMixChannels; ++c) {
      const size_t src = std::min(c, ch - 1);  // mono feeds both sides
      out[k * kMixChannels + c] = wav::lerp(a[src], b[src], p.frac);
    }
  }
  s.pos += n;
  s.lookAhead();
  return n;
}

size_t WavStream::Cursor::skip(size_t n) {
  State& s = *st_;
  n = s.available(n);
  s.pos += n;
  s.lookAhead();
  return n;
}

bool WavStream::Cursor::done() const { return st_->pos >= st_->end; }

int64_t WavStream::Cursor::unreadMs() const {
  return int64_t(st_->unread) * 1000 / int64_t(st_->info->fmt.rate);
}

}  // namespace pf
