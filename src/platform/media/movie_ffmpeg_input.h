// The movie codec's view of a file: the file under a demuxer, read only through readMediaAt, and the small pieces
// of FFmpeg that the probe, the readers and the sound share. Private to the movie codec (movie_ffmpeg*.cpp).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/media_read.h"

namespace pf::movieio {

// Pictures are limited to this size in either direction, like NewPicture's.
inline constexpr int kMaxSide = 4096;

// Silences FFmpeg's log, once.
void silenceFfmpeg();

struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

// The file under a demuxer. FFmpeg never reads it itself: every read goes through readMediaAt (in blocks, in turn
// with the file's other readers; tests make it slow, failing or endless), and a failed read is tried again a few
// times (a scratched disc may give on the second try).
//
// What it will read is bounded four ways, each counted here, where the bytes are read, never by the position in
// the file (an index can send a demuxer back and forth over the same bytes):
//   - Without a packet: a demuxer that reads kNoProgressBytes into its own buffer and gives no packet of any
//     stream (zeros after the content of a damaged copy, garbage with no chunk in it, which it would scan to the
//     end) is told the file ends there. The bytes of a packet, which FFmpeg reads straight into the packet, do not
//     count: a large picture is one packet.
//   - In one packet: at most kMaxPacketBytes (a chunk that claims a gigabyte of zeros).
//   - In all: at most the budget given to open() (whatever an open reads: the header, the index, the packets it
//     looks at), until lift() takes it away for a play.
//   - For a play, between two packets of the stream it plays: at most one pass over the file and
//     kNoProgressBytes more. A well-made file never needs more to reach the next packet of a stream; an index
//     that sends the demuxer round in circles through the other stream's packets does, and its stream ends there
//     as at damage (wandered()).
// And a reader that nobody wants any more (MediaReader::stop) stops at its next block: the read fails with
// AVERROR_EXIT, and FFmpeg's interrupt callback says so to whatever loops of its own it is in.
class FileInput {
 public:
  static constexpr uint64_t kNoProgressBytes = uint64_t{8} << 20;
  // The open must read the first picture whole within its budget, with room for the headers, an index and the
  // packets that come before it: a packet may be as large as the open can read with that room, 40 MiB (a raw
  // picture of up to 3736x3736 at 24 bits, 3232x3232 at 32). A larger one ends the stream, so that a movie
  // whose pictures are larger is refused at its open, never half-way through its play. See docs/media-reading.md.
  static constexpr uint64_t kOpenBytes = uint64_t{48} << 20;
  static constexpr uint64_t kMaxPacketBytes = kOpenBytes - kNoProgressBytes;

  // Opens the demuxer on a regular, non-empty file and reads its stream information, reading at most `budget`
  // bytes. nil when it cannot. `reader`, if given, is stamped as the file gives bytes and stops the reading.
  static std::unique_ptr<FileInput> open(const std::string& path, MediaReader* reader = nullptr,
                                         uint64_t budget = kOpenBytes);
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  AVFormatContext* fmt() const { return fmt_; }
  uint64_t size() const { return size_; }
  // Bytes read so far, and whether the budget has run out (a read found it spent).
  uint64_t bytesRead() const { return total_; }
  bool spent() const { return spent_; }
  // For a play: no budget any more, and the bound between two packets of the stream played (see above).
  void lift() {
    budget_ = UINT64_MAX;
    ownLimit_ = size_ + kNoProgressBytes;
  }
  // A packet came (of any stream): the bytes read without one, and in one, start counting again.
  void progress() { since_ = packetBytes_ = 0; }
  // A packet of the stream played came.
  void ownProgress() { sinceOwn_ = 0; }
  // The play has read its bound without a packet of its stream: it ends there.
  bool wandered() const { return sinceOwn_ >= ownLimit_; }
  // After a stop for a rewind (the reader is wanted again): the failed read is forgotten, so that the demuxer can
  // seek and read on.
  void resume();

 private:
  FileInput() = default;
  static int read(void* opaque, uint8_t* buf, int size);
  static int64_t seek(void* opaque, int64_t offset, int whence);
  static int interrupted(void* opaque);

  MediaFile file_;
  uint64_t size_ = 0, pos_ = 0;
  uint64_t since_ = 0, packetBytes_ = 0, total_ = 0, budget_ = kOpenBytes;
  uint64_t sinceOwn_ = 0, ownLimit_ = UINT64_MAX;
  bool spent_ = false;
  AVIOContext* avio_ = nullptr;
  AVFormatContext* fmt_ = nullptr;
  MediaReader* reader_ = nullptr;
};

// The first stream of `type` that has a decoder (cover art attached to a file does not count as video); -1 if none.
int findStream(AVFormatContext* fmt, AVMediaType type);

// The sound parameters of a real file. A stream that claims others (a track of 10 samples a second, which would be
// resampled to 4410 times its size, or of a hundred channels) is taken for one that cannot be played.
inline constexpr int kMinSoundRate = 4000, kMaxSoundRate = 192000;
inline constexpr int kMaxSoundChannels = 8;
inline bool soundParametersOk(int rate, int channels) {
  return rate >= kMinSoundRate && rate <= kMaxSoundRate && channels >= 1 && channels <= kMaxSoundChannels;
}
// The first sound stream that has a decoder and plausible parameters, or -1.
int findSoundStream(AVFormatContext* fmt);

// A decoder for the stream, on the caller's thread only (no frame delay from threading). `strict`: damaged data
// is reported as an error instead of being hidden (for pictures).
CodecPtr openDecoder(const AVStream* st, bool strict);

// Takes the demuxer back to the first packet of `stream` and empties the decoder, for a new play of the same file.
bool rewindStream(AVFormatContext* fmt, AVCodecContext* dec, int stream);

// The packet's time in its stream's units: its pts, else its dts.
int64_t packetTime(const AVPacket* pkt);
// A time in `tb` units in microseconds, and microseconds in ms rounded to the nearest (halves away from zero).
int64_t toMicros(int64_t ts, AVRational tb);
int64_t microsToMs(int64_t us);

inline bool frameSizeOk(const AVFrame* f) {
  return f->width > 0 && f->height > 0 && f->width <= kMaxSide && f->height <= kMaxSide;
}

}  // namespace pf::movieio
