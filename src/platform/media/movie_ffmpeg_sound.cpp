// The sound of a movie's play: its first frame, resampling slice by slice, and mixing what has been read.
#include "platform/media/movie_ffmpeg_sound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>

#include "platform/files/media_read.h"

namespace pf::movieio {

std::shared_ptr<MovieSound> MovieSound::open(const std::string& path, int64_t originUs, int64_t durationMs) {
  auto s = std::shared_ptr<MovieSound>(new MovieSound);
  s->originUs_ = originUs;
  s->durationMs_ = durationMs;
  s->reader_ = StreamReader::start(path, StreamReader::Kind::Sound);
  s->frame_.reset(av_frame_alloc());
  if (!s->reader_ || !s->frame_) return nullptr;
  if (mediaReading() == MediaReading::Waiting && s->begin() != Step::Ok) return nullptr;
  return s;
}

bool MovieSound::rewind() {
  done_ = true;
  reader_->rewind();
  started_ = false;
  swr_.reset();
  if (mediaReading() == MediaReading::Waiting && begin() != Step::Ok) return false;
  done_ = false;
  return true;
}

// Takes the first frame, which tells how much silence comes before the sound and sets up the resampler.
MovieSound::Step MovieSound::begin() {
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
bool MovieSound::setUp() {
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
MovieSound::Step MovieSound::nextFrame() {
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
MovieSound::Step MovieSound::refill() {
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
bool MovieSound::resample(const uint8_t** in, int n) {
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
bool MovieSound::pull(int32_t* acc, size_t frames) {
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

}  // namespace pf::movieio
