// Movies: demuxing and decoding with FFmpeg, pictures converted with swscale, sound resampled with swresample into
// the mixer's format.
#include "platform/media/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <optional>

namespace pf {
namespace {

// Pictures are limited to this size in either direction, like NewPicture's.
constexpr int kMaxSide = 4096;
constexpr AVRational kMicros{1, 1000000};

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
struct AvFree {
  void operator()(uint8_t* p) const { av_free(p); }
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
using AvBuffer = std::unique_ptr<uint8_t, AvFree>;

// Opens the demuxer on a regular, non-empty file. The stat comes first so that a FIFO or device never blocks
// the open; only the file protocol is allowed, so a name with a colon is never taken for a URL.
FormatPtr openInput(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  AVFormatContext* fmt = nullptr;
  const std::string url = "file:" + path;
  const int r = avformat_open_input(&fmt, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (r < 0) return nullptr;  // avformat_open_input frees the context on failure
  FormatPtr owned(fmt);
  if (avformat_find_stream_info(fmt, nullptr) < 0) return nullptr;
  return owned;
}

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

  FrameReader(AVFormatContext* fmt, AVCodecContext* dec, int stream) : fmt_(fmt), dec_(dec), stream_(stream) {}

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
      if (rd == AVERROR_EOF || (rd < 0 && fmt_->pb && avio_feof(fmt_->pb))) {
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
      const bool corrupt = pkt_->flags & AV_PKT_FLAG_CORRUPT;
      lastPacketTime_ = packetTime(pkt_.get());
      const int s = corrupt ? AVERROR_INVALIDDATA : avcodec_send_packet(dec_, pkt_.get());
      av_packet_unref(pkt_.get());
      if (s < 0) return Result::Error;
    }
  }

  // The timestamp of the packet sent last (the one that failed, after an error); AV_NOPTS_VALUE if none.
  int64_t lastPacketTime() const { return lastPacketTime_; }

 private:
  AVFormatContext* fmt_;
  AVCodecContext* dec_;
  int stream_;
  PacketPtr pkt_;
  bool drained_ = false;
  int64_t lastPacketTime_ = AV_NOPTS_VALUE;
};

// The sound of one session, decoded whole, as a mixer source.
class MovieSound final : public MixSource {
 public:
  explicit MovieSound(PcmData pcm) : pcm_(std::move(pcm)) { done_ = pcm_.frames() == 0; }

  bool mixInto(int32_t* acc, size_t frames) override {
    const size_t total = pcm_.frames();
    const size_t n = std::min(frames, total - std::min(pos_, total));
    const int16_t* src = pcm_.samples.data() + pos_ * kMixChannels;
    for (size_t i = 0; i < n * kMixChannels; ++i) acc[i] += src[i];
    pos_ += n;
    if (pos_ >= total) {
      done_ = true;
      return false;
    }
    return true;
  }

  bool skip(size_t frames) override {
    const size_t total = pcm_.frames();
    pos_ += std::min(frames, total - std::min(pos_, total));
    if (pos_ >= total) {
      done_ = true;
      return false;
    }
    return true;
  }

  bool done() const { return done_; }
  void finish() { done_ = true; }

 private:
  PcmData pcm_;
  size_t pos_ = 0;  // touched only by the mixer, under its lock
  std::atomic<bool> done_{false};
};

// Appends the resampled sound of `n` input frames to `out` (interleaved, `channels` to a frame). `in` is nullptr to
// drain the resampler.
bool resampleInto(SwrContext* swr, const uint8_t** in, int n, int channels, std::vector<int16_t>& out) {
  const int cap = swr_get_out_samples(swr, n);
  if (cap < 0) return false;
  if (cap == 0) return true;
  const size_t old = out.size();
  out.resize(old + size_t(cap) * channels);
  uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + old);
  const int got = swr_convert(swr, &dst, cap, in, n);
  if (got < 0) return false;
  out.resize(old + size_t(got) * channels);
  return true;
}

// Decodes the whole sound track of the file into the mixer's format. Sound that starts after the movie's time 0
// is preceded by silence. nullopt when there is no sound track or any part of it fails to decode.
std::optional<PcmData> decodeSound(const std::string& path, int64_t originUs, int64_t durationMs) {
  FormatPtr fmt = openInput(path);
  if (!fmt) return std::nullopt;
  const int stream = findStream(fmt.get(), AVMEDIA_TYPE_AUDIO);
  if (stream < 0) return std::nullopt;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
  const AVStream* st = fmt->streams[stream];
  CodecPtr dec = openDecoder(st, false);
  if (!dec || dec->sample_rate <= 0 || dec->ch_layout.nb_channels <= 0) return std::nullopt;

  AVChannelLayout inLayout;
  if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&inLayout, dec->ch_layout.nb_channels);
  else if (av_channel_layout_copy(&inLayout, &dec->ch_layout) < 0)
    return std::nullopt;
  // Mono is resampled as mono and then copied to both channels at full level (a stereo downmix would lower it).
  const int outChannels = dec->ch_layout.nb_channels == 1 ? 1 : kMixChannels;
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, outChannels);
  SwrContext* rawSwr = nullptr;
  const int r = swr_alloc_set_opts2(&rawSwr, &outLayout, AV_SAMPLE_FMT_S16, kMixRate, &inLayout, dec->sample_fmt,
                                    dec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  SwrPtr swr(rawSwr);
  if (r < 0 || !swr || swr_init(swr.get()) < 0) return std::nullopt;

  FrameReader reader(fmt.get(), dec.get(), stream);
  FramePtr frame(av_frame_alloc());
  if (!frame || !reader.init()) return std::nullopt;

  PcmData pcm;
  int64_t firstUs = AV_NOPTS_VALUE;
  for (;;) {
    const auto res = reader.next(frame.get());
    if (res == FrameReader::Result::End) break;
    if (res == FrameReader::Result::Error) return std::nullopt;
    if (firstUs == AV_NOPTS_VALUE && frame->best_effort_timestamp != AV_NOPTS_VALUE)
      firstUs = toMicros(frame->best_effort_timestamp, st->time_base);
    // The decoder's format is fixed for PCM and the usual codecs; a change mid-stream is not worth supporting.
    if (frame->format != dec->sample_fmt || frame->sample_rate != dec->sample_rate ||
        frame->ch_layout.nb_channels != dec->ch_layout.nb_channels)
      return std::nullopt;
    if (!resampleInto(swr.get(), const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, outChannels,
                      pcm.samples))
      return std::nullopt;
    av_frame_unref(frame.get());
  }
  if (!resampleInto(swr.get(), nullptr, 0, outChannels, pcm.samples)) return std::nullopt;
  if (outChannels == 1) {
    std::vector<int16_t> stereo(pcm.samples.size() * kMixChannels);
    for (size_t i = 0; i < pcm.samples.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = pcm.samples[i];
    pcm.samples.swap(stereo);
  }

  if (firstUs != AV_NOPTS_VALUE && firstUs > originUs) {
    const int64_t leadMs = std::min(microsToMs(firstUs - originUs), durationMs);
    const size_t lead = size_t(av_rescale(leadMs, kMixRate, 1000)) * kMixChannels;
    pcm.samples.insert(pcm.samples.begin(), lead, int16_t(0));
  }
  return pcm;
}

class FfmpegMovieSession final : public MovieSession {
 public:
  FfmpegMovieSession(int w, int h, int64_t originUs) : w_(w), h_(h), originUs_(originUs) {}
  ~FfmpegMovieSession() override { stop(); }

  bool init(const std::string& path, bool hasAudio, int64_t durationMs) {
    fmt_ = openInput(path);
    if (!fmt_) return false;
    stream_ = findStream(fmt_.get(), AVMEDIA_TYPE_VIDEO);
    if (stream_ < 0) return false;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
      if (int(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    tb_ = fmt_->streams[stream_]->time_base;
    dec_ = openDecoder(fmt_->streams[stream_], true);
    if (!dec_) return false;
    reader_ = std::make_unique<FrameReader>(fmt_.get(), dec_.get(), stream_);
    cur_.reset(av_frame_alloc());
    next_.reset(av_frame_alloc());
    if (!reader_->init() || !cur_ || !next_) return false;
    fetchNext();
    if (!haveNext_) return false;  // the first frame no longer decodes

    if (hasAudio) {
      if (auto pcm = decodeSound(path, originUs_, durationMs)) sound_ = std::make_shared<MovieSound>(std::move(*pcm));
    }
    return true;
  }

  int64_t nextFrameMs() const override {
    if (over_) return -1;
    if (haveNext_) return nextMs_;
    if (failed_) return failMs_;
    return -1;
  }

  bool advanceTo(int64_t ms) override {
    if (over_) return false;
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

  const Picture* frame() const override { return pic_.get(); }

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

 private:
  // Decodes the frame after the current one into next_, or notes the end or the failure.
  void fetchNext() {
    haveNext_ = false;
    if (!reader_ || failed_) return;
    av_frame_unref(next_.get());
    switch (reader_->next(next_.get())) {
      case FrameReader::Result::Frame:
        if (!frameSizeOk(next_.get())) {
          fail();
          return;
        }
        haveNext_ = true;
        nextMs_ = frameMs(next_.get());
        return;
      case FrameReader::Result::End:
        return;
      case FrameReader::Result::Error:
        fail();
        return;
    }
  }

  void fail() {
    failed_ = true;
    const int64_t t = reader_->lastPacketTime();
    failMs_ = std::max(curMs_, t == AV_NOPTS_VALUE ? curMs_ : microsToMs(toMicros(t, tb_) - originUs_));
  }

  // The frame's time in ms from the movie's start. Times never go backwards, so a player's timers stay in order.
  int64_t frameMs(const AVFrame* f) const {
    int64_t ms = curMs_;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE)
      ms = microsToMs(toMicros(f->best_effort_timestamp, tb_) - originUs_);
    return std::max({ms, curMs_, int64_t(0)});
  }

  // Converts the frame into the picture, at the movie's own size, in 0xAARRGGBB. swscale writes into a buffer of
  // its own first: its vector code may write whole blocks past the end of a row, so it gets aligned, padded rows.
  bool show(const AVFrame* f) {
    try {
      if (!pic_) pic_ = std::make_unique<Picture>(w_, h_);
    } catch (const std::bad_alloc&) {
      return false;
    }
    const int stride = (w_ * 4 + 63) & ~63;
    if (!rgb_) {
      rgb_.reset(static_cast<uint8_t*>(av_mallocz(size_t(stride) * (h_ + 2))));
      if (!rgb_) return false;
    }
    sws_.reset(sws_getCachedContext(sws_.release(), f->width, f->height, AVPixelFormat(f->format), w_, h_,
                                    AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) return false;
    uint8_t* dst[4] = {rgb_.get(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {stride, 0, 0, 0};
    if (sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return false;
    for (int y = 0; y < h_; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(rgb_.get() + size_t(y) * stride);
      uint32_t* row = pic_->pixels() + size_t(y) * w_;
      for (int x = 0; x < w_; ++x) row[x] = src[x] | 0xFF000000u;
    }
    pic_->touch();
    return true;
  }

  void endVideo() {
    over_ = true;
    haveNext_ = false;
    reader_.reset();
    sws_.reset();
    rgb_.reset();
    cur_.reset();
    next_.reset();
    dec_.reset();
    fmt_.reset();
  }

  const int w_, h_;
  const int64_t originUs_;
  FormatPtr fmt_;
  CodecPtr dec_;
  int stream_ = -1;
  AVRational tb_{1, 1};
  std::unique_ptr<FrameReader> reader_;
  FramePtr cur_, next_;
  SwsPtr sws_;
  AvBuffer rgb_;
  std::unique_ptr<Picture> pic_;
  bool haveNext_ = false;
  int64_t nextMs_ = 0;
  int64_t curMs_ = 0;
  bool failed_ = false;
  int64_t failMs_ = 0;
  bool over_ = false;

  std::shared_ptr<MovieSound> sound_;
  bool audioStarted_ = false;
};

}  // namespace

std::shared_ptr<Movie> Movie::open(const std::string& path) {
  silenceFfmpeg();
  try {
    FormatPtr fmt = openInput(path);
    if (!fmt) return nullptr;
    const int vs = findStream(fmt.get(), AVMEDIA_TYPE_VIDEO);
    if (vs < 0) return nullptr;
    const int as = findStream(fmt.get(), AVMEDIA_TYPE_AUDIO);
    AVStream* vst = fmt->streams[vs];
    CodecPtr dec = openDecoder(vst, true);
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!dec || !pkt || !frame) return nullptr;

    // The length of one frame, for packets that do not carry their duration.
    const AVRational rate = av_guess_frame_rate(fmt.get(), vst, nullptr);
    const int64_t frameTicks = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), vst->time_base) : 0;

    // One pass over every packet: the timestamps give the exact duration, the count of video packets shows a
    // truncated file, and the first video packets are decoded until the first frame comes out.
    int64_t firstUs = std::numeric_limits<int64_t>::max();
    int64_t endUs = std::numeric_limits<int64_t>::min();
    int64_t videoPackets = 0;
    bool audioSeen = false;
    bool gotFrame = false;
    auto receive = [&]() -> bool {  // false on a decode error
      const int r = avcodec_receive_frame(dec.get(), frame.get());
      if (r == 0) {
        gotFrame = true;
        return true;
      }
      return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
    };
    for (;;) {
      const int r = av_read_frame(fmt.get(), pkt.get());
      if (r == AVERROR_EOF || (r < 0 && fmt->pb && avio_feof(fmt->pb))) break;
      if (r < 0 || (pkt->flags & AV_PKT_FLAG_CORRUPT)) return nullptr;
      const int si = pkt->stream_index;
      const int64_t t = packetTime(pkt.get());
      if ((si == vs || si == as) && t != AV_NOPTS_VALUE) {
        const AVStream* st = fmt->streams[si];
        int64_t durUs = 0;
        if (pkt->duration > 0) {
          durUs = toMicros(pkt->duration, st->time_base);
        } else if (si == vs) {
          durUs = toMicros(frameTicks, st->time_base);
        } else if (st->codecpar->sample_rate > 0) {
          const int samples = av_get_audio_frame_duration2(st->codecpar, pkt->size);
          durUs = av_rescale(samples, 1000000, st->codecpar->sample_rate);
        }
        const int64_t startUs = toMicros(t, st->time_base);
        firstUs = std::min(firstUs, startUs);
        endUs = std::max(endUs, startUs + durUs);
        if (si == as && pkt->size > 0) audioSeen = true;
      }
      if (si == vs) {
        ++videoPackets;
        if (!gotFrame && pkt->size > 0) {
          if (avcodec_send_packet(dec.get(), pkt.get()) < 0 || !receive()) return nullptr;
        }
      }
      av_packet_unref(pkt.get());
    }
    if (!gotFrame && (avcodec_send_packet(dec.get(), nullptr) < 0 || !receive() || !gotFrame)) return nullptr;
    if (!frameSizeOk(frame.get()) || !sws_isSupportedInput(AVPixelFormat(frame->format))) return nullptr;
    // A file cut short still has its header, which counts the frames that are missing.
    if (vst->nb_frames > 0 && videoPackets < vst->nb_frames) return nullptr;
    if (endUs == std::numeric_limits<int64_t>::min()) return nullptr;

    auto movie = std::make_shared<Movie>();
    movie->path_ = path;
    movie->w_ = frame->width;
    movie->h_ = frame->height;
    movie->originUs_ = firstUs;
    movie->durationMs_ = microsToMs(endUs - firstUs);
    movie->hasAudio_ = audioSeen;
    return movie;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<MovieSession> Movie::start() const {
  silenceFfmpeg();
  try {
    auto session = std::make_unique<FfmpegMovieSession>(w_, h_, originUs_);
    if (!session->init(path_, hasAudio_, durationMs_)) return nullptr;
    return session;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace pf
