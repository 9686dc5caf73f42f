// Sounds in memory: 16-bit mono PCM, a small synthesiser for cues and melodies, and the WAV codec.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demogen {

constexpr int kSoundRate = 22050;  // every WAV file of the demo content
constexpr int kMovieSoundRate = 11025;  // the sound tracks of the videos

struct Pcm {
  int rate = kSoundRate;
  std::vector<int16_t> samples;
  double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

// A canonical RIFF WAVE file: PCM, 16 bits, mono.
std::string encodeWav(const Pcm& pcm);
// Reads a 16-bit mono PCM WAV (as espeak-ng writes it); nullopt for anything else. A data chunk whose size runs
// past the end of the file is read up to the end.
std::optional<Pcm> decodeWav(std::string_view bytes);

// Cuts leading and trailing silence, keeping `keepMs` of it at either end.
Pcm trimSilence(const Pcm& pcm, int threshold = 300, int keepMs = 40);
// Linear-interpolation resampling.
Pcm resample(const Pcm& pcm, int rate);

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// A mixing buffer in floating point, written note by note and rendered to PCM at the end.
class Track {
 public:
  explicit Track(int rate = kSoundRate) : rate_(rate) {}

  // A note: `freq` Hz, from `startMs` for `durMs`, with a linear attack and an exponential-ish release.
  void note(double startMs, double durMs, double freq, double amp, Wave wave, double attackMs = 5,
            double releaseMs = 40);
  // A glide from f0 to f1.
  void sweep(double startMs, double durMs, double f0, double f1, double amp, Wave wave);
  // Silence up to `ms`, so that a sound can end on a rest.
  void extendTo(double ms);

  Pcm render() const;

 private:
  void ensure(size_t n);
  int rate_;
  std::vector<float> buf_;
  uint32_t noise_ = 0x1234567u;
};

// The frequency of a note given in semitones from A4 (440 Hz).
double semitone(int fromA4);

}  // namespace demogen
