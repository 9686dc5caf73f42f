// The movie codec: demuxing and decoding with FFmpeg, pictures converted with swscale straight into the frame the
// player draws, sound resampled with swresample into the mixer's format as it is mixed.
//
// This is the only part of the program that uses FFmpeg. It is built twice: linked into the tests, benchmarks and
// fuzz harnesses (movie_linked.cpp), and as the movie module that the program loads at run time (movie_module.cpp).
#include "platform/media/movie_ffmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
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
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "platform/files/media_read.h"

namespace pf {
namespace {

// Pictures are limited to this size in either direction, like NewPicture's.
constexpr int kMaxSide = 4096;
constexpr AVRational kMicros{1, 1000000};

// Wall-clock milliseconds, for telling a reader that makes no progress.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void silenceFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct FormatClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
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
using FormatPtr = std::unique_ptr<AVFormatContext, FormatClose>;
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
int findStream(AVFormatContext* fmt, AVMediaType type) {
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
CodecPtr openDecoder(const AVStream* st, bool strict) {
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

bool frameSizeOk(const AVFrame* f) {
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
constexpr int kMinSoundRate = 4000, kMaxSoundRate = 192000;
constexpr int kMaxSoundChannels = 8;

bool soundParametersOk(int rate, int channels) {
  return rate >= kMinSoundRate && rate <= kMaxSoundRate && channels >= 1 && channels <= kMaxSoundChannels;
}

// The first sound stream that has a decoder and plausible parameters, or -1.
int findSoundStream(AVFormatContext* fmt) {
  const int as = findStream(fmt, AVMEDIA_TYPE_AUDIO);
  if (as < 0) return -1;
  const AVCodecParameters* par = fmt->streams[as]->codecpar;
  return soundParametersOk(par->sample_rate, par->ch_layout.nb_channels) ? as : -1;
}

// Takes the demuxer back to the first packet of `stream` and empties the decoder, for a new play of the same file.
bool rewindStream(AVFormatContext* fmt, AVCodecContext* dec, int stream) {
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

// The sound of one session as a mixer source: its reader decodes the track a few frames ahead on a thread of its
// own, and mixing resamples one frame at a time, a slice at a time, never the whole track. Sound that starts after
// the movie's time 0 is preceded by silence. A frame that fails to decode ends the sound there. The track stays
// open after its end, so that the sound can be started over without opening the file again.
//
// Mixing never reads the file. When the next frame has not been read yet (a slow disc), that buffer gets no sound
// from it and the sound goes on where it was once the frame is there: it is late, never cut.
class MovieSound final : public MixSource {
 public:
  // Starts reading the sound track of the file. Waiting for the reader, nil when the track has no frame that
  // plays; streaming, such a track ends as soon as that is known.
  static std::shared_ptr<MovieSound> open(const std::string& path, int64_t originUs, int64_t durationMs) {
    auto s = std::shared_ptr<MovieSound>(new MovieSound);
    s->originUs_ = originUs;
    s->durationMs_ = durationMs;
    s->reader_ = StreamReader::start(path, StreamReader::Kind::Sound);
    s->frame_.reset(av_frame_alloc());
    if (!s->reader_ || !s->frame_) return nullptr;
    if (mediaReading() == MediaReading::Waiting && s->begin() != Step::Ok) return nullptr;
    return s;
  }

  bool mixInto(int32_t* acc, size_t frames) override { return pull(acc, frames); }
  bool skip(size_t frames) override { return pull(nullptr, frames); }

  bool done() const { return done_; }
  void finish() { done_ = true; }

  // Back to the start of the track, as open() left it. The sound must be out of the mixer. False if the track
  // cannot start over (the sound is then over).
  bool rewind() {
    done_ = true;
    reader_->rewind();
    started_ = false;
    swr_.reset();
    if (mediaReading() == MediaReading::Waiting && begin() != Step::Ok) return false;
    done_ = false;
    return true;
  }

 private:
  // Input samples resampled at a time: a slice of a frame of any size gives a bounded piece of output.
  static constexpr int kSliceSamples = 4096;

  // What a step that needs the next frame came to: done, the end of the sound, or the frame is not read yet.
  enum class Step { Ok, Over, NotRead };

  MovieSound() = default;

  // Takes the first frame, which tells how much silence comes before the sound and sets up the resampler.
  Step begin() {
    if (started_) return Step::Ok;
    const Step got = nextFrame();
    if (got != Step::Ok) return got;
    buf_.clear();
    mono_.clear();
    at_ = 0;
    lead_ = 0;
    ended_ = false;
    if (!setUp()) return Step::Over;
    if (timeUs_ != AV_NOPTS_VALUE && timeUs_ > originUs_) {
      const int64_t leadMs = std::min(microsToMs(timeUs_ - originUs_), durationMs_);
      lead_ = size_t(av_rescale(leadMs, kMixRate, 1000));
    }
    started_ = true;
    return Step::Ok;
  }

  // The resampler, for the format of the first frame; every frame after it must have the same (the format is
  // fixed for PCM and the usual codecs; a change mid-stream is not worth supporting).
  bool setUp() {
    const int channels = frame_->ch_layout.nb_channels;
    if (!soundParametersOk(frame_->sample_rate, channels)) return false;
    format_ = frame_->format;
    rate_ = frame_->sample_rate;
    channels_ = channels;
    AVChannelLayout inLayout;
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&inLayout, channels);
    else if (av_channel_layout_copy(&inLayout, &frame_->ch_layout) < 0)
      return false;
    // Mono is resampled as mono and then copied to both channels at full level (a stereo downmix would lower it).
    outChannels_ = channels == 1 ? 1 : kMixChannels;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels_);
    SwrContext* rawSwr = nullptr;
    const int r = swr_alloc_set_opts2(&rawSwr, &outLayout, AV_SAMPLE_FMT_S16, kMixRate, &inLayout,
                                      AVSampleFormat(format_), rate_, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    swr_.reset(rawSwr);
    return r >= 0 && swr_ && swr_init(swr_.get()) >= 0;
  }

  // Takes the next frame into frame_.
  Step nextFrame() {
    if (!pending_) {
      av_frame_unref(frame_.get());
      used_ = 0;
    }
    int64_t failUs = 0;
    switch (reader_->take(frame_.get(), timeUs_, failUs)) {
      case StreamReader::Take::Frame:
        pending_ = false;
        break;
      case StreamReader::Take::NotRead:
        pending_ = true;
        return Step::NotRead;
      default:
        pending_ = false;
        return Step::Over;
    }
    if (!started_ || !swr_) return Step::Ok;
    return frame_->format == format_ && frame_->sample_rate == rate_ && frame_->ch_layout.nb_channels == channels_
               ? Step::Ok
               : Step::Over;
  }

  // Resamples the next slice of sound into buf_.
  Step refill() {
    buf_.clear();
    at_ = 0;
    while (buf_.empty()) {
      if (ended_) return Step::Over;
      if (pending_ || used_ >= frame_->nb_samples) {
        const Step got = nextFrame();
        if (got == Step::NotRead) return got;
        if (got == Step::Over) {
          // The end (or a frame that failed): what the resampler still holds comes out, then nothing more.
          const bool ok = resample(nullptr, 0);
          ended_ = true;
          av_frame_unref(frame_.get());
          return ok && !buf_.empty() ? Step::Ok : Step::Over;
        }
      }
      const int n = std::min(kSliceSamples, frame_->nb_samples - used_);
      const AVSampleFormat f = AVSampleFormat(frame_->format);
      const int bytes = av_get_bytes_per_sample(f);
      const int channels = frame_->ch_layout.nb_channels;
      const bool planar = av_sample_fmt_is_planar(f);
      const uint8_t* in[kMaxSoundChannels] = {};
      for (int c = 0; c < (planar ? channels : 1); ++c)
        in[c] = frame_->extended_data[c] + size_t(used_) * size_t(bytes) * size_t(planar ? 1 : channels);
      used_ += n;
      if (!resample(in, n)) {
        ended_ = true;
        return Step::Over;
      }
    }
    return Step::Ok;
  }

  // Appends the resampled sound of `n` input samples (nullptr to drain the resampler) to buf_, in stereo.
  bool resample(const uint8_t** in, int n) {
    const int cap = swr_get_out_samples(swr_.get(), n);
    if (cap < 0) return false;
    if (cap == 0) return true;
    std::vector<int16_t>& out = outChannels_ == 1 ? mono_ : buf_;
    out.resize(size_t(cap) * size_t(outChannels_));
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
    const int got = swr_convert(swr_.get(), &dst, cap, in, n);
    if (got < 0) return false;
    out.resize(size_t(got) * size_t(outChannels_));
    if (outChannels_ == 1) {
      buf_.resize(mono_.size() * kMixChannels);
      for (size_t i = 0; i < mono_.size(); ++i) buf_[2 * i] = buf_[2 * i + 1] = mono_[i];
    }
    return true;
  }

  // Mixes (or, with no accumulator, passes over) up to `frames` frames: the silence before the sound, then the
  // sound as it is decoded. What has not been read yet is left for the next call.
  bool pull(int32_t* acc, size_t frames) {
    if (done_) return false;
    if (!started_) {
      const Step s = begin();
      if (s == Step::NotRead) return true;
      if (s == Step::Over) {
        done_ = true;
        return false;
      }
    }
    const size_t silent = std::min(frames, lead_);
    lead_ -= silent;
    frames -= silent;
    if (acc) acc += silent * kMixChannels;
    while (frames > 0) {
      if (at_ >= buf_.size()) {
        const Step s = refill();
        if (s == Step::NotRead) return true;
        if (s == Step::Over) {
          done_ = true;
          return false;
        }
      }
      const size_t n = std::min(frames, (buf_.size() - at_) / kMixChannels);
      if (acc) {
        const int16_t* src = buf_.data() + at_;
        for (size_t i = 0; i < n * kMixChannels; ++i) acc[i] += src[i];
        acc += n * kMixChannels;
      }
      at_ += n * kMixChannels;
      frames -= n;
    }
    // Over with the call that mixes the last sample: the next slice is decoded now, to know whether there is one.
    if (lead_ == 0 && at_ >= buf_.size() && refill() == Step::Over) {
      done_ = true;
      return false;
    }
    return true;
  }

  int64_t originUs_ = 0, durationMs_ = 0;
  std::shared_ptr<StreamReader> reader_;
  SwrPtr swr_;
  FramePtr frame_;
  int64_t timeUs_ = AV_NOPTS_VALUE;  // of frame_
  int format_ = -1, rate_ = 0, channels_ = 0;  // of the first frame
  bool started_ = false;  // the first frame is in
  bool pending_ = false;  // the next frame was asked for and has not been read yet
  int used_ = 0;          // input samples of frame_ already resampled
  bool ended_ = false;    // the track has given its last slice (or failed)
  int outChannels_ = kMixChannels;
  std::vector<int16_t> buf_, mono_;  // resampled sound not mixed yet (stereo) from at_ on
  size_t at_ = 0;
  size_t lead_ = 0;  // frames of silence still to come before the sound
  // Touched by the mixer under its lock, except done_, which the session reads.
  std::atomic<bool> done_{false};
};

class FfmpegMovieSession final : public MovieSession {
 public:
  FfmpegMovieSession(const MovieInfo& info) : info_(info) {}
  ~FfmpegMovieSession() override { stop(); }

  bool init(const std::string& path) {
    cur_.reset(av_frame_alloc());
    next_.reset(av_frame_alloc());
    if (!cur_ || !next_) return false;
    reader_ = StreamReader::start(path, StreamReader::Kind::Video);
    if (!reader_) return false;
    begin();
    // Waiting for the reader, a file whose first frame no longer decodes gives no session, as before reading
    // moved to its own thread; streaming, its play ends as soon as that is known.
    if (mediaReading() == MediaReading::Waiting && !haveNext_) return false;
    if (info_.hasAudio) sound_ = MovieSound::open(path, info_.originUs, info_.durationMs);
    return true;
  }

  int64_t nextFrameMs() override {
    if (over_) return -1;
    if (pending_) fetchNext();
    if (pending_) return kFrameNotRead;
    if (haveNext_) return nextMs_;
    if (failed_) return failMs_;
    return -1;
  }

  bool advanceTo(int64_t ms) override {
    if (over_) return false;
    if (pending_) fetchNext();
    bool moved = false;
    while (haveNext_ && nextMs_ <= ms) {
      std::swap(cur_, next_);
      curMs_ = nextMs_;
      moved = true;
      fetchNext();
    }
    if (moved && !show(cur_.get())) {
      endVideo();
      return false;
    }
    if (failed_ && !haveNext_ && failMs_ <= ms) {
      endVideo();
      return false;
    }
    return true;
  }

  std::shared_ptr<const MovieFrame> frame() const override { return pic_; }

  void startAudio() override {
    if (!sound_ || audioStarted_) return;
    audioStarted_ = true;
    Mixer::get().add(sound_);
  }

  bool audioDone() const override { return !sound_ || sound_->done(); }

  void stop() override {
    if (sound_) {
      if (audioStarted_) Mixer::get().remove(sound_.get());
      sound_->finish();
    }
    endVideo();
  }

  bool restart() override {
    stop();
    if (!reader_) return false;
    reader_->rewind();
    begin();
    // The same first frame as a new session's, or the file is not what it was (checked as the frame comes in).
    if (mediaReading() == MediaReading::Waiting && !haveNext_) {
      over_ = true;
      return false;
    }
    // The sound is out of the mixer (stop() took it out), so the mixer's thread no longer touches it. A sound that
    // cannot start over makes a new session necessary: that one would have its sound.
    if (sound_ && !sound_->rewind()) {
      endVideo();
      return false;
    }
    audioStarted_ = false;
    return true;
  }

 private:
  // A play from the start: the state of a new session, and the first frame taken into next_ (or asked for).
  void begin() {
    haveNext_ = false;
    pending_ = false;
    nextMs_ = curMs_ = 0;
    failed_ = false;
    ended_ = false;
    failMs_ = 0;
    over_ = false;
    first_ = true;
    av_frame_unref(cur_.get());
    fetchNext();
  }

  // Takes the frame after the current one into next_, or notes the end, the failure, or that it is not read yet.
  void fetchNext() {
    haveNext_ = false;
    pending_ = false;
    if (failed_ || ended_) return;
    av_frame_unref(next_.get());
    int64_t timeUs = AV_NOPTS_VALUE, failUs = AV_NOPTS_VALUE;
    switch (reader_->take(next_.get(), timeUs, failUs)) {
      case StreamReader::Take::Frame:
        if (!frameSizeOk(next_.get())) {
          fail(AV_NOPTS_VALUE);
          return;
        }
        if (first_) {
          first_ = false;
          if (firstUs_ == AV_NOPTS_VALUE) {
            firstUs_ = timeUs;
          } else if (timeUs != firstUs_) {
            fail(AV_NOPTS_VALUE);  // played again, the file no longer starts as it did
            return;
          }
        }
        haveNext_ = true;
        nextMs_ = frameMs(timeUs);
        return;
      case StreamReader::Take::End:
        ended_ = true;
        return;
      case StreamReader::Take::NotRead:
        pending_ = true;
        return;
      case StreamReader::Take::Error:
        fail(failUs);
        return;
    }
  }

  void fail(int64_t packetUs) {
    failed_ = true;
    failMs_ = std::max(curMs_, packetUs == AV_NOPTS_VALUE ? curMs_ : microsToMs(packetUs - info_.originUs));
  }

  // The frame's time in ms from the movie's start. Times never go backwards, so a player's timers stay in order.
  int64_t frameMs(int64_t timeUs) const {
    int64_t ms = curMs_;
    if (timeUs != AV_NOPTS_VALUE) ms = microsToMs(timeUs - info_.originUs);
    return std::max({ms, curMs_, int64_t(0)});
  }

  // Converts the decoded frame, in one pass, into the frame the player draws, at the movie's own size. swscale's
  // vector code writes whole blocks of pixels, past the end of a row and of the last row; the frame's rows are
  // aligned and padded for it (and a row no wider than the picture would make it leave the last pixels of each
  // row unconverted). 0xAARRGGBB is RGB32, whose alpha swscale fills in as opaque for a source without alpha.
  bool show(const AVFrame* f) {
    try {
      if (!pic_) pic_ = std::make_shared<MovieFrame>(info_.width, info_.height);
    } catch (const std::bad_alloc&) {
      return false;
    }
    sws_.reset(sws_getCachedContext(sws_.release(), f->width, f->height, AVPixelFormat(f->format), info_.width,
                                    info_.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) return false;
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pic_->row(0)), nullptr, nullptr, nullptr};
    const int dstStride[4] = {pic_->stride() * 4, 0, 0, 0};
    if (sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return false;
    pic_->touch();
    return true;
  }

  // The play is over; the reader stays for restart().
  void endVideo() {
    over_ = true;
    haveNext_ = false;
    pending_ = false;
    if (cur_) av_frame_unref(cur_.get());
    if (next_) av_frame_unref(next_.get());
  }

  const MovieInfo info_;
  std::shared_ptr<StreamReader> reader_;
  int64_t firstUs_ = AV_NOPTS_VALUE;  // the first frame's time in the first play
  bool first_ = true;                 // the next frame taken is the first of a play
  FramePtr cur_, next_;
  SwsPtr sws_;
  std::shared_ptr<MovieFrame> pic_;
  bool haveNext_ = false;
  bool pending_ = false;  // the next frame has not been read yet
  int64_t nextMs_ = 0;
  int64_t curMs_ = 0;
  bool failed_ = false;
  bool ended_ = false;
  int64_t failMs_ = 0;
  bool over_ = false;

  std::shared_ptr<MovieSound> sound_;
  bool audioStarted_ = false;
};

class FfmpegMovieCodec final : public MovieCodec {
 public:
  bool probe(const std::string& path, MovieInfo& info) override;
  std::unique_ptr<MovieSession> start(const std::string& path, const MovieInfo& info) override {
    silenceFfmpeg();
    try {
      auto session = std::make_unique<FfmpegMovieSession>(info);
      if (!session->init(path)) return nullptr;
      return session;
    } catch (...) {
      return nullptr;
    }
  }
};

}  // namespace

namespace {

// What the packets of a movie (or its index) tell of its length.
struct Extent {
  int64_t firstUs = std::numeric_limits<int64_t>::max();
  int64_t endUs = std::numeric_limits<int64_t>::min();
  int64_t videoPackets = 0;
  bool audioSeen = false;

  // One packet of stream `si` at time `t` (in the stream's time base), `duration` ticks long if known (else 0).
  void add(const AVFormatContext* fmt, int si, int vs, int as, int64_t t, int64_t duration, int size,
           int64_t frameTicks) {
    if ((si == vs || si == as) && t != AV_NOPTS_VALUE) {
      const AVStream* st = fmt->streams[si];
      int64_t durUs = 0;
      if (duration > 0) {
        durUs = toMicros(duration, st->time_base);
      } else if (si == vs) {
        durUs = toMicros(frameTicks, st->time_base);
      } else if (st->codecpar->sample_rate > 0) {
        const int samples = av_get_audio_frame_duration2(st->codecpar, size);
        durUs = av_rescale(samples, 1000000, st->codecpar->sample_rate);
      }
      const int64_t startUs = toMicros(t, st->time_base);
      firstUs = std::min(firstUs, startUs);
      endUs = std::max(endUs, startUs + durUs);
      if (si == as && size > 0) audioSeen = true;
    }
    if (si == vs) ++videoPackets;
  }
};

// The length of an AVI from its index, which lists every chunk of the file with its place, size and time: what
// reading every packet would tell, without reading them. False when the index cannot stand for the packets: none,
// a stream missing from it, an entry past the end of the file, or fewer frames than the header counts (a file cut
// short, or one with repeated frames, which the index leaves out).
bool extentFromIndex(AVFormatContext* fmt, int vs, int as, uint64_t fileSize, int64_t frameTicks, Extent& ext) {
  if (!fmt->iformat || std::strcmp(fmt->iformat->name, "avi") != 0) return false;
  for (const int si : {vs, as}) {
    if (si < 0) continue;
    AVStream* st = fmt->streams[si];
    const int n = avformat_index_get_entries_count(st);
    if (n <= 0) return false;
    // The index counts a sound track's time in bytes, not in the packets' units; but its chunks follow one
    // another without gaps, so that one that starts at 0 plays its chunks' lengths end to end.
    int64_t soundTicks = 0;
    for (int i = 0; i < n; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (!e || e->pos < 0 || e->size < 0 || uint64_t(e->pos) + uint64_t(e->size) > fileSize) return false;
      if (si == vs) {
        ext.add(fmt, si, vs, as, e->timestamp, 0, e->size, frameTicks);
        continue;
      }
      if (i == 0 && e->timestamp != 0) return false;
      const int samples = av_get_audio_frame_duration2(st->codecpar, e->size);
      if (samples <= 0 || st->codecpar->sample_rate <= 0) return false;
      const int64_t ticks = av_rescale_q(samples, AVRational{1, st->codecpar->sample_rate}, st->time_base);
      ext.add(fmt, si, vs, as, soundTicks, ticks, e->size, frameTicks);
      soundTicks += ticks;
    }
  }
  const int64_t announced = fmt->streams[vs]->nb_frames;
  return !(announced > 0 && ext.videoPackets < announced);
}

// A file without an index that says it all is measured by reading its packets, up to this many bytes; past them,
// the length its header gives is taken, and damage further in ends the play.
constexpr int64_t kScanBytes = int64_t{32} << 20;

bool probeFile(const std::string& path, MovieInfo& info, std::atomic<int64_t>* activity) {
  try {
    std::unique_ptr<FileInput> in = FileInput::open(path, activity);
    if (!in) return false;
    AVFormatContext* fmt = in->fmt();
    const int vs = findStream(fmt, AVMEDIA_TYPE_VIDEO);
    if (vs < 0) return false;
    const int as = findSoundStream(fmt);  // a sound track that cannot be played counts for nothing
    AVStream* vst = fmt->streams[vs];
    CodecPtr dec = openDecoder(vst, true);
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!dec || !pkt || !frame) return false;

    // The length of one frame, for packets that do not carry their duration.
    const AVRational rate = av_guess_frame_rate(fmt, vst, nullptr);
    const int64_t frameTicks = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), vst->time_base) : 0;

    Extent indexed;
    const bool haveIndex = extentFromIndex(fmt, vs, as, in->size(), frameTicks, indexed);

    // The first video packets are decoded until the first frame comes out. Without an index, the same pass
    // measures the packets: the timestamps give the exact duration, the count of video packets shows a
    // truncated file.
    Extent scanned;
    bool gotFrame = false, cutShort = false;
    auto receive = [&]() -> bool {  // false on a decode error
      const int r = avcodec_receive_frame(dec.get(), frame.get());
      if (r == 0) {
        gotFrame = true;
        return true;
      }
      return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
    };
    while (!(haveIndex && gotFrame)) {
      if (!haveIndex && avio_tell(fmt->pb) > kScanBytes) {
        cutShort = true;
        break;
      }
      const int r = av_read_frame(fmt, pkt.get());
      if (r == AVERROR_EOF || (r < 0 && fmt->pb && avio_feof(fmt->pb) && fmt->pb->error != AVERROR(EIO))) break;
      if (r < 0 || (pkt->flags & AV_PKT_FLAG_CORRUPT)) return false;
      const int si = pkt->stream_index;
      if (si == vs || si == as) in->progress();
      scanned.add(fmt, si, vs, as, packetTime(pkt.get()), pkt->duration, pkt->size, frameTicks);
      if (si == vs && !gotFrame && pkt->size > 0) {
        if (avcodec_send_packet(dec.get(), pkt.get()) < 0 || !receive()) return false;
      }
      av_packet_unref(pkt.get());
    }
    if (!gotFrame && (avcodec_send_packet(dec.get(), nullptr) < 0 || !receive() || !gotFrame)) return false;
    if (!frameSizeOk(frame.get()) || !sws_isSupportedInput(AVPixelFormat(frame->format))) return false;

    info.width = frame->width;
    info.height = frame->height;
    if (haveIndex) {
      info.originUs = indexed.firstUs;
      info.durationMs = microsToMs(indexed.endUs - indexed.firstUs);
      info.hasAudio = indexed.audioSeen;
      return true;
    }
    if (cutShort) {
      // A long file without a full index: its header's length, from the first timestamp seen.
      if (fmt->duration <= 0 || scanned.firstUs == std::numeric_limits<int64_t>::max()) return false;
      info.originUs = scanned.firstUs;
      info.durationMs = microsToMs(fmt->duration);
      info.hasAudio = as >= 0;
      return true;
    }
    // A file cut short still has its header, which counts the frames that are missing.
    if (vst->nb_frames > 0 && scanned.videoPackets < vst->nb_frames) return false;
    if (scanned.endUs == std::numeric_limits<int64_t>::min()) return false;
    info.originUs = scanned.firstUs;
    info.durationMs = microsToMs(scanned.endUs - scanned.firstUs);
    info.hasAudio = scanned.audioSeen;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The probe reads on a thread of its own, so that a read that never returns cannot hold up the caller: once the
// reading has made no progress for the stall limit the file counts as one that does not open, and the thread is
// left to end when its read does.
bool FfmpegMovieCodec::probe(const std::string& path, MovieInfo& info) {
  silenceFfmpeg();
  struct Job {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false, ok = false;
    MovieInfo info;
    std::atomic<int64_t> activity{0};
  };
  auto job = std::make_shared<Job>();
  job->activity = nowMs();
  try {
    std::thread([job, path] {
      MovieInfo found;
      const bool ok = probeFile(path, found, &job->activity);
      std::lock_guard lk(job->mu);
      job->ok = ok;
      job->info = found;
      job->done = true;
      job->cv.notify_all();
    }).detach();
  } catch (...) {
    return probeFile(path, info, nullptr);  // no thread to be had: read here
  }
  std::unique_lock lk(job->mu);
  for (;;) {
    if (job->done) {
      if (job->ok) info = job->info;
      return job->ok;
    }
    const int64_t idle = nowMs() - job->activity.load();
    if (idle >= mediaStallMs()) return false;
    job->cv.wait_for(lk, std::chrono::milliseconds(std::clamp<int64_t>(mediaStallMs() - idle, 1, 100)));
  }
}

MovieCodec& ffmpegMovieCodec() {
  static FfmpegMovieCodec codec;
  return codec;
}

}  // namespace pf
