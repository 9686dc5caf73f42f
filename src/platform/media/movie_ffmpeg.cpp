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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "platform/files/media_read.h"
#include "platform/media/movie_ffmpeg_reading.h"

namespace pf {

using namespace movieio;

namespace {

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
