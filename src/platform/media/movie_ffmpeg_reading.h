// The reading side of the movie codec: the file under a demuxer, read only through readMediaAt; a stream's packets
// decoded one frame at a time; and the reader thread that keeps a few decoded frames of one stream ahead of its
// player. Only the movie codec (movie_ffmpeg.cpp) includes this.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/media_read.h"

namespace pf::movieio {

// Pictures are limited to this size in either direction, like NewPicture's.
inline constexpr int kMaxSide = 4096;
inline constexpr AVRational kMicros{1, 1000000};

// Wall-clock milliseconds, for telling a reader that makes no progress.
inline int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline void silenceFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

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

// The file under a demuxer. FFmpeg never reads it itself: every read goes through readMediaAt (so that tests can
// make reading slow, failing or endless), a failed read is tried again a few times (a scratched disc may give
// on the second try), and a demuxer that reads kNoProgressBytes without finding a packet of its stream (zeros
// after the content of a damaged copy, which the demuxer would scan to the end) is told the file ends there.
class FileInput {
 public:
  static constexpr uint64_t kNoProgressBytes = uint64_t{8} << 20;

  // Opens the demuxer on a regular, non-empty file. The stat comes first so that a FIFO or device never blocks
  // the open. `activity`, if given, is set to the time of every read that returns (see nowMs()).
  static std::unique_ptr<FileInput> open(const std::string& path, std::atomic<int64_t>* activity = nullptr) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
    std::unique_ptr<FileInput> in(new FileInput);
    in->activity_ = activity;
    in->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in->fd_ < 0) return nullptr;
    struct stat fst;
    if (::fstat(in->fd_, &fst) != 0 || !S_ISREG(fst.st_mode)) return nullptr;
    in->size_ = uint64_t(fst.st_size);
    constexpr int kBufferBytes = 32 << 10;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (!buffer) return nullptr;
    in->avio_ = avio_alloc_context(buffer, kBufferBytes, 0, in.get(), &FileInput::read, nullptr, &FileInput::seek);
    if (!in->avio_) {
      av_free(buffer);
      return nullptr;
    }
    in->fmt_ = avformat_alloc_context();
    if (!in->fmt_) return nullptr;
    in->fmt_->pb = in->avio_;
    in->fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&in->fmt_, nullptr, nullptr, nullptr) < 0) return nullptr;  // frees fmt_ on failure
    if (avformat_find_stream_info(in->fmt_, nullptr) < 0) return nullptr;
    in->progress();
    return in;
  }

  ~FileInput() {
    if (fmt_) avformat_close_input(&fmt_);
    if (avio_) {
      av_freep(&avio_->buffer);
      avio_context_free(&avio_);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  AVFormatContext* fmt() const { return fmt_; }
  uint64_t size() const { return size_; }
  // A packet of the stream that is read came: the bytes read without one start counting again.
  void progress() { since_ = 0; }

 private:
  FileInput() = default;

  static int read(void* opaque, uint8_t* buf, int size) {
    auto* in = static_cast<FileInput*>(opaque);
    if (in->since_ >= kNoProgressBytes) return AVERROR_EOF;
    ssize_t got = -1;
    for (int attempt = 0; attempt < 3 && got < 0; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      got = readMediaAt(in->fd_, buf, size_t(size), in->pos_);
      if (in->activity_) in->activity_->store(nowMs(), std::memory_order_relaxed);
    }
    if (got < 0) return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    in->pos_ += uint64_t(got);
    in->since_ += uint64_t(got);
    return int(got);
  }

  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<FileInput*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return int64_t(in->size_);
    int64_t to = offset;
    if (whence == SEEK_CUR) to += int64_t(in->pos_);
    else if (whence == SEEK_END) to += int64_t(in->size_);
    else if (whence != SEEK_SET) return -1;
    if (to < 0) return -1;
    in->pos_ = uint64_t(to);
    return to;
  }

  int fd_ = -1;
  uint64_t size_ = 0, pos_ = 0, since_ = 0;
  AVIOContext* avio_ = nullptr;
  AVFormatContext* fmt_ = nullptr;
  std::atomic<int64_t>* activity_ = nullptr;
};

// The first stream of `type` that has a decoder (cover art attached to a file does not count as video).
inline int findStream(AVFormatContext* fmt, AVMediaType type) {
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type != type) continue;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    if (avcodec_find_decoder(st->codecpar->codec_id)) return int(i);
  }
  return -1;
}

// A decoder for the stream. Video decoders run on this thread only (no frame delay from threading) and report
// damaged data as an error instead of hiding it.
inline CodecPtr openDecoder(const AVStream* st, bool strict) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0) return nullptr;
  ctx->thread_count = 1;
  ctx->pkt_timebase = st->time_base;
  if (strict) ctx->err_recognition |= AV_EF_EXPLODE;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

int64_t packetTime(const AVPacket* pkt) { return pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts; }

int64_t toMicros(int64_t ts, AVRational tb) { return av_rescale_q(ts, tb, kMicros); }

int64_t microsToMs(int64_t us) { return us >= 0 ? (us + 500) / 1000 : -((-us + 500) / 1000); }

inline bool frameSizeOk(const AVFrame* f) {
  return f->width > 0 && f->height > 0 && f->width <= kMaxSide && f->height <= kMaxSide;
}

// Reads packets of one stream and hands out its decoded frames one at a time.
class FrameReader {
 public:
  enum class Result { Frame, End, Error };

  FrameReader(FileInput& in, AVCodecContext* dec, int stream) : in_(in), fmt_(in.fmt()), dec_(dec), stream_(stream) {}

  bool init() {
    pkt_.reset(av_packet_alloc());
    return pkt_ != nullptr;
  }

  // Decodes the next frame into `out`.
  Result next(AVFrame* out) {
    for (;;) {
      const int r = avcodec_receive_frame(dec_, out);
      if (r == 0) return Result::Frame;
      if (r == AVERROR_EOF) return Result::End;
      if (r != AVERROR(EAGAIN) || drained_) return Result::Error;
      const int rd = av_read_frame(fmt_, pkt_.get());
      if (rd == AVERROR_EOF || (rd < 0 && fmt_->pb && avio_feof(fmt_->pb) && fmt_->pb->error != AVERROR(EIO))) {
        drained_ = true;
        if (avcodec_send_packet(dec_, nullptr) < 0) return Result::Error;
        continue;
      }
      if (rd < 0) return Result::Error;
      // An empty packet stands for a repeated frame in AVI; sent to a decoder it would mean "drain".
      if (pkt_->stream_index != stream_ || pkt_->size == 0) {
        av_packet_unref(pkt_.get());
        continue;
      }
      in_.progress();
      const bool corrupt = pkt_->flags & AV_PKT_FLAG_CORRUPT;
      lastPacketTime_ = packetTime(pkt_.get());
      const int s = corrupt ? AVERROR_INVALIDDATA : avcodec_send_packet(dec_, pkt_.get());
      av_packet_unref(pkt_.get());
      if (s < 0) return Result::Error;
    }
  }

  // Back to the state of a new reader, after the demuxer was sought to the start and the decoder flushed.
  void reset() {
    av_packet_unref(pkt_.get());
    drained_ = false;
    lastPacketTime_ = AV_NOPTS_VALUE;
    in_.progress();
  }

  // The timestamp of the packet sent last (the one that failed, after an error); AV_NOPTS_VALUE if none.
  int64_t lastPacketTime() const { return lastPacketTime_; }

 private:
  FileInput& in_;
  AVFormatContext* fmt_;
  AVCodecContext* dec_;
  int stream_;
  PacketPtr pkt_;
  bool drained_ = false;
  int64_t lastPacketTime_ = AV_NOPTS_VALUE;
};

// The sound parameters of a real file. A stream that claims others (a track of 10 samples a second, which would be
// resampled to 4410 times its size, or of a hundred channels) is taken for one that cannot be played.
inline constexpr int kMinSoundRate = 4000, kMaxSoundRate = 192000;
inline constexpr int kMaxSoundChannels = 8;

inline bool soundParametersOk(int rate, int channels) {
  return rate >= kMinSoundRate && rate <= kMaxSoundRate && channels >= 1 && channels <= kMaxSoundChannels;
}

// The first sound stream that has a decoder and plausible parameters, or -1.
inline int findSoundStream(AVFormatContext* fmt) {
  const int as = findStream(fmt, AVMEDIA_TYPE_AUDIO);
  if (as < 0) return -1;
  const AVCodecParameters* par = fmt->streams[as]->codecpar;
  return soundParametersOk(par->sample_rate, par->ch_layout.nb_channels) ? as : -1;
}

// Takes the demuxer back to the first packet of `stream` and empties the decoder, for a new play of the same file.
inline bool rewindStream(AVFormatContext* fmt, AVCodecContext* dec, int stream) {
  const AVStream* st = fmt->streams[stream];
  const int64_t ts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  if (av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(dec);
  return true;
}

// One stream of a movie file, read and decoded on a thread of its own a few frames ahead of whoever plays it, so
// that no read of the file ever happens on the event loop or in the audio callback.
//
// The thread owns the file, the demuxer and the decoder; it shares only a small queue of decoded frames with the
// player. When the player lets go of it, the thread ends after the read under way, which nobody waits for: a read
// that never returns keeps a thread and an open file, never the window. (One thread a stream: a play has at most
// two, and the course plays one movie at a time.)
class StreamReader {
 public:
  enum class Kind { Video, Sound };
  enum class Take { Frame, End, Error, NotRead };

  // Starts reading the stream of `kind` of the file at once. nil only when no thread can be had.
  static std::shared_ptr<StreamReader> start(const std::string& path, Kind kind) {
    auto r = std::shared_ptr<StreamReader>(new StreamReader);
    r->shared_->activityMs = nowMs();
    r->shared_->busy = true;  // opening the file
    try {
      std::thread(&StreamReader::run, r->shared_, path, kind).detach();
    } catch (...) {
      return nullptr;
    }
    return r;
  }

  ~StreamReader() { close(); }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Takes the next decoded frame into `out`, with its time in µs as the file counts it (AV_NOPTS_VALUE if it has
  // none); after an error, `failUs` is the time of the packet that failed (AV_NOPTS_VALUE if none).
  // Waiting: waits for the reader. Streaming: NotRead when it has not been read yet. Either way a reader that has
  // made no progress for the stall limit counts as an error.
  Take take(AVFrame* out, int64_t& timeUs, int64_t& failUs) {
    Shared& s = *shared_;
    std::unique_lock lk(s.mu);
    const int64_t waitFrom = nowMs();
    for (;;) {
      if (!s.items.empty()) {
        Item it = std::move(s.items.front());
        s.items.pop_front();
        s.cv.notify_all();
        timeUs = it.timeUs;
        failUs = it.failUs;
        if (it.take == Take::Frame) av_frame_move_ref(out, it.frame.get());
        return it.take;
      }
      if (s.finished) return Take::End;
      const int64_t now = nowMs();
      const int64_t since = s.busy ? s.activityMs.load() : waitFrom;
      const int64_t left = std::max<int64_t>(since, waitFrom) + mediaStallMs() - now;
      if (s.busy && now - s.activityMs.load() >= mediaStallMs()) {
        // The reader is stuck in a read: what it might still bring comes too late.
        s.finished = true;
        failUs = AV_NOPTS_VALUE;
        return Take::Error;
      }
      if (mediaReading() == MediaReading::Streaming) return Take::NotRead;
      if (!s.busy && left <= 0) {
        s.finished = true;
        failUs = AV_NOPTS_VALUE;
        return Take::Error;
      }
      s.cv.wait_for(lk, std::chrono::milliseconds(std::clamp<int64_t>(left, 1, 100)));
    }
  }

  // Drops what was read; reading starts over from the first packet of the stream.
  void rewind() {
    Shared& s = *shared_;
    std::lock_guard lk(s.mu);
    ++s.generation;
    s.rewind = true;
    s.finished = false;
    s.items.clear();
    s.cv.notify_all();
  }

  void close() {
    Shared& s = *shared_;
    std::lock_guard lk(s.mu);
    s.closed = true;
    s.items.clear();
    s.cv.notify_all();
  }

 private:
  struct Item {
    Take take = Take::End;
    FramePtr frame;
    int64_t timeUs = AV_NOPTS_VALUE, failUs = AV_NOPTS_VALUE;
  };
  struct Shared {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Item> items;
    uint64_t generation = 0;  // bumped by each rewind: what was read before it is dropped
    bool rewind = false;
    bool closed = false;
    bool finished = false;  // the end or a failure is queued: nothing more until a rewind
    bool busy = false;      // the thread is reading
    std::atomic<int64_t> activityMs{0};  // the last time a read returned, or reading began
  };

  StreamReader() : shared_(std::make_shared<Shared>()) {}

  // Frames decoded ahead: a few pictures, or a few pieces of sound (an AVI holds up to a second in one).
  static constexpr size_t kAhead = 3;

  static void run(std::shared_ptr<Shared> sp, std::string path, Kind kind) {
    Shared& s = *sp;
    // Everything that touches the file lives here, on this thread.
    std::unique_ptr<FileInput> in;
    CodecPtr dec;
    std::unique_ptr<FrameReader> reader;
    int stream = -1;
    AVRational tb{1, 1};
    try {
      in = FileInput::open(path, &s.activityMs);
      if (in) {
        AVFormatContext* fmt = in->fmt();
        stream = kind == Kind::Video ? findStream(fmt, AVMEDIA_TYPE_VIDEO) : findSoundStream(fmt);
        if (stream >= 0) {
          for (unsigned i = 0; i < fmt->nb_streams; ++i)
            if (int(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
          tb = fmt->streams[stream]->time_base;
          dec = openDecoder(fmt->streams[stream], kind == Kind::Video);
          if (dec && (kind == Kind::Video || soundParametersOk(dec->sample_rate, dec->ch_layout.nb_channels))) {
            reader = std::make_unique<FrameReader>(*in, dec.get(), stream);
            if (!reader->init()) reader.reset();
          }
        }
      }
    } catch (...) {
      reader.reset();
    }
    std::unique_lock lk(s.mu);
    s.busy = false;
    if (!reader) {
      s.items.push_back(Item{Take::Error, nullptr, AV_NOPTS_VALUE, AV_NOPTS_VALUE});
      s.finished = true;
      s.cv.notify_all();
    }
    for (;;) {
      s.cv.wait(lk, [&] { return s.closed || s.rewind || (reader && !s.finished && s.items.size() < kAhead); });
      if (s.closed) return;
      const uint64_t generation = s.generation;
      s.busy = true;
      s.activityMs = nowMs();
      if (s.rewind) {
        s.rewind = false;
        lk.unlock();
        bool ok = false;
        try {
          ok = reader && rewindStream(in->fmt(), dec.get(), stream);
          if (ok) reader->reset();
        } catch (...) {
          ok = false;
        }
        lk.lock();
        s.busy = false;
        if (!ok && generation == s.generation && !s.closed) {
          s.items.push_back(Item{Take::Error, nullptr, AV_NOPTS_VALUE, AV_NOPTS_VALUE});
          s.finished = true;
          s.cv.notify_all();
        }
        continue;
      }
      lk.unlock();
      Item it;
      try {
        it.frame.reset(av_frame_alloc());
        const FrameReader::Result r = it.frame ? reader->next(it.frame.get()) : FrameReader::Result::Error;
        if (r == FrameReader::Result::Frame) {
          it.take = Take::Frame;
          const int64_t ts = it.frame->best_effort_timestamp;
          it.timeUs = ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : toMicros(ts, tb);
        } else {
          it.frame.reset();
          it.take = r == FrameReader::Result::End ? Take::End : Take::Error;
          const int64_t t = reader->lastPacketTime();
          it.failUs = t == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : toMicros(t, tb);
        }
      } catch (...) {
        it = Item{Take::Error, nullptr, AV_NOPTS_VALUE, AV_NOPTS_VALUE};
      }
      lk.lock();
      s.busy = false;
      if (generation != s.generation || s.closed) continue;  // a rewind came meanwhile: read again
      if (it.take != Take::Frame) s.finished = true;
      s.items.push_back(std::move(it));
      s.cv.notify_all();
    }
  }

  std::shared_ptr<Shared> shared_;
};

}  // namespace pf::movieio
