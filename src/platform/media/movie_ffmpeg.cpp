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
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatClose>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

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

  // Back to the state of a new reader, after the demuxer was sought to the start and the decoder flushed.
  void reset() {
    av_packet_unref(pkt_.get());
    drained_ = false;
    lastPacketTime_ = AV_NOPTS_VALUE;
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

// The sound of one session as a mixer source, decoded as it is mixed: it holds one decoded frame of the file and
// what the resampler made of a slice of it, never the whole track. Sound that starts after the movie's time 0 is
// preceded by silence. A frame that fails to decode ends the sound there. The track stays open after its end, so
// that the sound can be started over without opening the file again.
class MovieSound final : public MixSource {
 public:
  // Opens the sound track of the file and decodes its first frame (to learn where it starts). nil when there is
  // no sound track that plays.
  static std::shared_ptr<MovieSound> open(const std::string& path, int64_t originUs, int64_t durationMs) {
    auto s = std::shared_ptr<MovieSound>(new MovieSound);
    if (!s->init(path, originUs, durationMs) || !s->begin()) return nullptr;
    return s;
  }

  bool mixInto(int32_t* acc, size_t frames) override { return pull(acc, frames); }
  bool skip(size_t frames) override { return pull(nullptr, frames); }

  bool done() const { return done_; }
  void finish() { done_ = true; }

  // Back to the start of the track, as open() left it. The sound must be out of the mixer. False if the track
  // cannot be rewound (the sound is then over).
  bool rewind() {
    done_ = true;
    if (!fmt_ || !rewindStream(fmt_.get(), dec_.get(), stream_)) return false;
    reader_->reset();
    if (swr_init(swr_.get()) < 0) return false;  // empties what the resampler held
    if (!begin()) return false;
    done_ = false;
    return true;
  }

 private:
  // Input samples resampled at a time: a slice of a frame of any size gives a bounded piece of output.
  static constexpr int kSliceSamples = 4096;

  MovieSound() = default;

  bool init(const std::string& path, int64_t originUs, int64_t durationMs) {
    originUs_ = originUs;
    durationMs_ = durationMs;
    fmt_ = openInput(path);
    if (!fmt_) return false;
    stream_ = findSoundStream(fmt_.get());
    if (stream_ < 0) return false;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
      if (int(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    const AVStream* st = fmt_->streams[stream_];
    dec_ = openDecoder(st, false);
    if (!dec_ || !soundParametersOk(dec_->sample_rate, dec_->ch_layout.nb_channels)) return false;

    AVChannelLayout inLayout;
    if (dec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&inLayout, dec_->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &dec_->ch_layout) < 0)
      return false;
    // Mono is resampled as mono and then copied to both channels at full level (a stereo downmix would lower it).
    outChannels_ = dec_->ch_layout.nb_channels == 1 ? 1 : kMixChannels;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels_);
    SwrContext* rawSwr = nullptr;
    const int r = swr_alloc_set_opts2(&rawSwr, &outLayout, AV_SAMPLE_FMT_S16, kMixRate, &inLayout, dec_->sample_fmt,
                                      dec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    swr_.reset(rawSwr);
    if (r < 0 || !swr_ || swr_init(swr_.get()) < 0) return false;

    reader_ = std::make_unique<FrameReader>(fmt_.get(), dec_.get(), stream_);
    frame_.reset(av_frame_alloc());
    return frame_ && reader_->init();
  }

  // Decodes the first frame, which tells how much silence comes before the sound.
  bool begin() {
    buf_.clear();
    mono_.clear();
    at_ = 0;
    lead_ = 0;
    ended_ = false;
    if (!nextFrame()) return false;  // not one frame of sound
    if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
      const int64_t firstUs = toMicros(frame_->best_effort_timestamp, fmt_->streams[stream_]->time_base);
      if (firstUs > originUs_) {
        const int64_t leadMs = std::min(microsToMs(firstUs - originUs_), durationMs_);
        lead_ = size_t(av_rescale(leadMs, kMixRate, 1000));
      }
    }
    return true;
  }

  // Decodes the next frame into frame_; false at the end of the track or at a frame that fails.
  bool nextFrame() {
    av_frame_unref(frame_.get());
    used_ = 0;
    if (reader_->next(frame_.get()) != FrameReader::Result::Frame) return false;
    // The decoder's format is fixed for PCM and the usual codecs; a change mid-stream is not worth supporting.
    return frame_->format == dec_->sample_fmt && frame_->sample_rate == dec_->sample_rate &&
           frame_->ch_layout.nb_channels == dec_->ch_layout.nb_channels;
  }

  // Resamples the next slice of sound into buf_. False when there is no more.
  bool refill() {
    buf_.clear();
    at_ = 0;
    while (buf_.empty()) {
      if (ended_) return false;
      if (used_ >= frame_->nb_samples && !nextFrame()) {
        // The end (or a frame that failed): what the resampler still holds comes out, then nothing more.
        const bool ok = resample(nullptr, 0);
        ended_ = true;
        av_frame_unref(frame_.get());
        return ok && !buf_.empty();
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
        return false;
      }
    }
    return true;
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
  // sound as it is decoded.
  bool pull(int32_t* acc, size_t frames) {
    if (done_) return false;
    const size_t silent = std::min(frames, lead_);
    lead_ -= silent;
    frames -= silent;
    if (acc) acc += silent * kMixChannels;
    while (frames > 0) {
      if (at_ >= buf_.size() && !refill()) {
        done_ = true;
        return false;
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
    if (lead_ == 0 && at_ >= buf_.size() && !refill()) {
      done_ = true;
      return false;
    }
    return true;
  }

  int64_t originUs_ = 0, durationMs_ = 0;
  FormatPtr fmt_;
  CodecPtr dec_;
  int stream_ = -1;
  SwrPtr swr_;
  std::unique_ptr<FrameReader> reader_;
  FramePtr frame_;
  int used_ = 0;        // input samples of frame_ already resampled
  bool ended_ = false;  // the track has given its last slice (or failed)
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
    begin();
    if (!haveNext_) return false;  // the first frame no longer decodes
    firstPts_ = next_->best_effort_timestamp;

    if (info_.hasAudio) sound_ = MovieSound::open(path, info_.originUs, info_.durationMs);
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
    if (!fmt_ || !rewindStream(fmt_.get(), dec_.get(), stream_)) return false;
    reader_->reset();
    begin();
    // The same first frame as a new session's, or the file is not what it was.
    if (!haveNext_ || next_->best_effort_timestamp != firstPts_) {
      haveNext_ = false;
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
  // A play from the start: the state of a new session, and the first frame decoded into next_.
  void begin() {
    haveNext_ = false;
    nextMs_ = curMs_ = 0;
    failed_ = false;
    failMs_ = 0;
    over_ = false;
    av_frame_unref(cur_.get());
    fetchNext();
  }

  // Decodes the frame after the current one into next_, or notes the end or the failure.
  void fetchNext() {
    haveNext_ = false;
    if (failed_) return;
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
    failMs_ = std::max(curMs_, t == AV_NOPTS_VALUE ? curMs_ : microsToMs(toMicros(t, tb_) - info_.originUs));
  }

  // The frame's time in ms from the movie's start. Times never go backwards, so a player's timers stay in order.
  int64_t frameMs(const AVFrame* f) const {
    int64_t ms = curMs_;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE)
      ms = microsToMs(toMicros(f->best_effort_timestamp, tb_) - info_.originUs);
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

  // The play is over; the demuxer and the decoder stay for restart().
  void endVideo() {
    over_ = true;
    haveNext_ = false;
    if (cur_) av_frame_unref(cur_.get());
    if (next_) av_frame_unref(next_.get());
  }

  const MovieInfo info_;
  FormatPtr fmt_;
  CodecPtr dec_;
  int stream_ = -1;
  AVRational tb_{1, 1};
  int64_t firstPts_ = AV_NOPTS_VALUE;
  std::unique_ptr<FrameReader> reader_;
  FramePtr cur_, next_;
  SwsPtr sws_;
  std::shared_ptr<MovieFrame> pic_;
  bool haveNext_ = false;
  int64_t nextMs_ = 0;
  int64_t curMs_ = 0;
  bool failed_ = false;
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

bool FfmpegMovieCodec::probe(const std::string& path, MovieInfo& info) {
  silenceFfmpeg();
  try {
    FormatPtr fmt = openInput(path);
    if (!fmt) return false;
    const int vs = findStream(fmt.get(), AVMEDIA_TYPE_VIDEO);
    if (vs < 0) return false;
    const int as = findSoundStream(fmt.get());  // a sound track that cannot be played counts for nothing
    AVStream* vst = fmt->streams[vs];
    CodecPtr dec = openDecoder(vst, true);
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!dec || !pkt || !frame) return false;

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
      if (r < 0 || (pkt->flags & AV_PKT_FLAG_CORRUPT)) return false;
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
          if (avcodec_send_packet(dec.get(), pkt.get()) < 0 || !receive()) return false;
        }
      }
      av_packet_unref(pkt.get());
    }
    if (!gotFrame && (avcodec_send_packet(dec.get(), nullptr) < 0 || !receive() || !gotFrame)) return false;
    if (!frameSizeOk(frame.get()) || !sws_isSupportedInput(AVPixelFormat(frame->format))) return false;
    // A file cut short still has its header, which counts the frames that are missing.
    if (vst->nb_frames > 0 && videoPackets < vst->nb_frames) return false;
    if (endUs == std::numeric_limits<int64_t>::min()) return false;

    info.width = frame->width;
    info.height = frame->height;
    info.originUs = firstUs;
    info.durationMs = microsToMs(endUs - firstUs);
    info.hasAudio = audioSeen;
    return true;
  } catch (...) {
    return false;
  }
}

MovieCodec& ffmpegMovieCodec() {
  static FfmpegMovieCodec codec;
  return codec;
}

}  // namespace pf
