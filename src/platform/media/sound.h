// Sounds and the mixer that plays any number of them at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace pf {

constexpr int kMixRate = 44100;   // frames per second
constexpr int kMixChannels = 2;   // interleaved stereo, signed 16-bit

// Decoded sound data in the mixer's format, shared by everyone who plays it.
struct PcmData {
  std::vector<int16_t> samples;  // interleaved stereo at kMixRate
  size_t frames() const { return samples.size() / kMixChannels; }
};

// Decodes a WAV file (8- and 16-bit PCM, IMA ADPCM, MS ADPCM; any rate; mono or stereo) into the mixer's format.
// Returns nil for anything it cannot read whole. Never throws.
std::shared_ptr<const PcmData> decodeWav(std::span<const uint8_t> bytes);

// Something the mixer plays. Sources are mixed under the mixer's lock.
class MixSource {
 public:
  virtual ~MixSource() = default;
  // Adds up to `frames` frames into `acc` (interleaved stereo, 32-bit accumulators). Returns false once the
  // source has nothing more to give; the mixer then drops it.
  virtual bool mixInto(int32_t* acc, size_t frames) = 0;
};

// One entry of the log of sounds started, kept for tests.
struct SoundLogEntry {
  std::string name;
  int64_t timeMs;
  int volume;
};

class Mixer {
 public:
  static Mixer& get();

  void add(std::shared_ptr<MixSource> src);
  void remove(const MixSource* src);
  // Mixes `frames` frames into `out` (interleaved stereo). Called by the audio device or, headless, by the clock.
  void mix(int16_t* out, size_t frames);
  // Drops every source (at shut-down).
  void clear();
  size_t activeCount();

  // The log of sounds started. Kept only while enabled (the headless backend enables it).
  void setLogging(bool on);
  void log(const std::string& name, int64_t timeMs, int volume);
  std::vector<SoundLogEntry> takeLog();
  const std::vector<SoundLogEntry>& logEntries() const { return log_; }

  std::recursive_mutex& lock() { return mu_; }

 private:
  std::recursive_mutex mu_;
  std::vector<std::shared_ptr<MixSource>> sources_;
  std::vector<int32_t> acc_;
  bool logging_ = false;
  std::vector<SoundLogEntry> log_;
};

// `Sound`: a sound that can be played, restarted and asked whether it plays. Releasing the last reference stops it.
class Sound {
 public:
  Sound(std::shared_ptr<const PcmData> pcm, std::string name);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // 0..200; 100 plays the samples as they are. Values outside are clamped.
  int Volume() const;
  void Volume(int v);

  // Starts the sound from its beginning; a sound that is playing starts over.
  void Play();
  void Stop();
  // True from the moment Play returns until the last sample has been mixed.
  bool IsPlaying() const;

  const std::string& name() const { return name_; }
  int64_t durationMs() const;

 private:
  struct Voice;
  std::shared_ptr<const PcmData> pcm_;
  std::string name_;
  std::atomic<int> volume_{100};
  std::shared_ptr<Voice> voice_;
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace pf
