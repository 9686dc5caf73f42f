// Sounds: each Sound owns at most one voice in the mixer.
//
// A sound holds its samples in the mixer's format, or as its file holds them (converted as they are mixed: see
// SamplesVoice), or (a long one) reads them from its file as it plays: see StreamVoice.
//
// The voice holds the shared samples and a pointer to its Sound's volume, never the Sound itself, so the mixer
// cannot keep a Sound alive. The Sound removes its voice (under the mixer's lock) before it dies, which is what
// makes that pointer safe: once removed, the voice is never mixed again.
#include <algorithm>

#include "platform/media/sound.h"

namespace pf {
namespace {

// A volume above 100 makes a sound louder than its recording (the More recording of the pronunciation page plays
// at 200). The gain applies in full up to 80% of full scale; above that a quadratic knee bends the curve, its slope
// falling smoothly from 1 to 0, into full scale, which it reaches at twice full scale less the knee and then
// holds. Loud passages are rounded off instead of being clipped square into noise, and nothing can wrap.
int32_t softLimit(int32_t v) {
  constexpr int64_t kKnee = 26214;
  const int64_t a = v < 0 ? -int64_t{v} : int64_t{v};
  if (a <= kKnee) return v;
  const int64_t full = v < 0 ? 32768 : 32767, end = 2 * full - kKnee;
  int64_t y = full;
  if (a < end) {
    const int64_t d = a - kKnee;
    y = kKnee + d - d * d / (2 * (end - kKnee));
  }
  return static_cast<int32_t>(v < 0 ? -y : y);
}

}  // namespace

struct Sound::Voice final : MixSource {
  Voice(std::shared_ptr<const PcmData> pcm, const std::atomic<int>* volume) : pcm(std::move(pcm)), volume(volume) {}

  bool mixInto(int32_t* acc, size_t frames) override {
    const size_t total = pcm->frames();
    const size_t n = std::min(frames, total - pos) * kMixChannels;
    const int16_t* src = pcm->samples.data() + pos * kMixChannels;
    const int32_t vol = volume->load(std::memory_order_relaxed);
    if (vol == 100) {
      for (size_t i = 0; i < n; ++i) acc[i] += src[i];
    } else if (vol > 100) {
      for (size_t i = 0; i < n; ++i) acc[i] += softLimit(src[i] * vol / 100);
    } else if (vol != 0) {
      for (size_t i = 0; i < n; ++i) acc[i] += src[i] * vol / 100;
    }
    pos += n / kMixChannels;
    return pos < total;
  }

  bool skip(size_t frames) override {
    pos += std::min(frames, pcm->frames() - pos);
    return pos < pcm->frames();
  }

  std::shared_ptr<const PcmData> pcm;
  const std::atomic<int>* volume;
  size_t pos = 0;
};

// A voice of a sound read from its file as it plays. Each slice is decoded into a buffer and mixed by a Voice over
// that buffer, so that volume is applied the same way to every sound.
struct Sound::StreamVoice final : MixSource {
  static constexpr size_t kSlice = 1024;  // frames decoded at a time

  StreamVoice(std::shared_ptr<const WavStream> stream, const std::atomic<int>* volume)
      : cursor(std::move(stream)), slice(std::make_shared<PcmData>()), voice(slice, volume) {
    slice->samples.reserve(kSlice * kMixChannels);
  }

  bool mixInto(int32_t* acc, size_t frames) override {
    while (frames > 0 && !cursor.done()) {
      const size_t n = std::min(frames, kSlice);
      slice->samples.resize(n * kMixChannels);
      const size_t got = cursor.read(slice->samples.data(), n);
      slice->samples.resize(got * kMixChannels);
      voice.pos = 0;
      voice.mixInto(acc, got);
      acc += got * kMixChannels;
      frames -= got;
    }
    return !cursor.done();
  }

  bool skip(size_t frames) override {
    cursor.skip(frames);
    return !cursor.done();
  }

  WavStream::Cursor cursor;
  std::shared_ptr<PcmData> slice;
  Voice voice;
};

// A voice of a sound kept as its file holds it: each slice is converted into the mixer's format in a buffer and
// mixed by a Voice over that buffer, as a streamed sound's slices are.
struct Sound::SamplesVoice final : MixSource {
  static constexpr size_t kSlice = 1024;  // frames converted at a time

  SamplesVoice(std::shared_ptr<const WavSamples> samples, const std::atomic<int>* volume)
      : samples(std::move(samples)), slice(std::make_shared<PcmData>()), voice(slice, volume) {}

  bool mixInto(int32_t* acc, size_t frames) override {
    const size_t total = samples->frames();
    while (frames > 0 && pos < total) {
      const size_t n = std::min({frames, kSlice, total - pos});
      slice->samples.resize(n * kMixChannels);
      samples->render(pos, n, slice->samples.data());
      voice.pos = 0;
      voice.mixInto(acc, n);
      acc += n * kMixChannels;
      frames -= n;
      pos += n;
    }
    return pos < total;
  }

  bool skip(size_t frames) override {
    pos += std::min(frames, samples->frames() - pos);
    return pos < samples->frames();
  }

  std::shared_ptr<const WavSamples> samples;
  std::shared_ptr<PcmData> slice;
  Voice voice;
  size_t pos = 0;
};

Sound::Sound(std::shared_ptr<const PcmData> pcm, std::string name) : pcm_(std::move(pcm)), name_(std::move(name)) {}

Sound::Sound(Compact, std::shared_ptr<const WavSamples> samples, std::string name)
    : samples_(std::move(samples)), name_(std::move(name)) {}

std::shared_ptr<Sound> Sound::compact(std::shared_ptr<const WavSamples> samples, std::string name) {
  return std::shared_ptr<Sound>(new Sound(Compact{}, std::move(samples), std::move(name)));
}

Sound::Sound(Streamed, std::shared_ptr<const WavStream> stream, std::string name)
    : stream_(std::move(stream)), name_(std::move(name)) {}

std::shared_ptr<Sound> Sound::streamed(std::shared_ptr<const WavStream> stream, std::string name) {
  return std::shared_ptr<Sound>(new Sound(Streamed{}, std::move(stream), std::move(name)));
}

size_t Sound::frames() const {
  return pcm_ ? pcm_->frames() : samples_ ? samples_->frames() : stream_ ? stream_->frames() : 0;
}

Sound::~Sound() { Stop(); }

int Sound::Volume() const { return volume_.load(); }

void Sound::Volume(int v) { volume_.store(std::clamp(v, 0, 200)); }

void Sound::Play() {
  if (frames() == 0) return;
  Mixer& mixer = Mixer::get();
  {
    std::lock_guard lk(mixer.lock());
    if (voice_) mixer.remove(voice_.get());
    if (pcm_)
      voice_ = std::make_shared<Voice>(pcm_, &volume_);
    else if (samples_)
      voice_ = std::make_shared<SamplesVoice>(samples_, &volume_);
    else
      voice_ = std::make_shared<StreamVoice>(stream_, &volume_);
    mixer.add(voice_);
  }
  mixer.log(name_, Mixer::now(), Volume());
}

void Sound::Stop() {
  Mixer& mixer = Mixer::get();
  std::lock_guard lk(mixer.lock());
  if (voice_) mixer.remove(voice_.get());
  voice_.reset();
}

bool Sound::IsPlaying() const {
  Mixer& mixer = Mixer::get();
  std::lock_guard lk(mixer.lock());
  return voice_ && mixer.contains(voice_.get());
}

int64_t Sound::durationMs() const {
  const auto n = static_cast<int64_t>(frames());
  return (n * 1000 + kMixRate - 1) / kMixRate;
}

}  // namespace pf
