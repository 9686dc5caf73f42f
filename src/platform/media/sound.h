// Sounds and the mixer that plays any number of them at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/media/live_count.h"

namespace pf {

struct MediaReader;

constexpr int kMixRate = 44100;   // frames per second
constexpr int kMixChannels = 2;   // interleaved stereo, signed 16-bit

// Decoded sound data in the mixer's format, shared by everyone who plays it.
struct PcmData {
  std::vector<int16_t> samples;  // interleaved stereo at kMixRate
  size_t frames() const { return samples.size() / kMixChannels; }
};

// Decodes a WAV file (8- and 16-bit PCM, IMA ADPCM, MS ADPCM; any rate; mono or stereo) into the mixer's format.
// Returns nil for anything it cannot read whole. Never throws.
//
// What it takes: a RIFF/WAVE file whose chunks are walked one by one (odd sizes padded, unknown chunks skipped,
// chunks after the first "fmt " and "data" pair ignored); format 1 (or WAVE_FORMAT_EXTENSIBLE with a PCM
// sub-format) at 8 bits unsigned or 16 bits signed, format 0x11 (IMA ADPCM, 4 bits) or format 2 (MS ADPCM, 4 bits);
// one or two channels; 4000..192000 frames per second, resampled to kMixRate by linear interpolation.
// What gives nil: a file over kMaxWavBytes; a data chunk shorter than its header says (a truncated file); no whole
// frame of sound; an ADPCM block alignment that cannot hold its block header and whole sample groups; a corrupt
// ADPCM block header (step index over 88, predictor outside the coefficient table); a sound that would decode to
// more than kMaxDecodedFrames frames.
constexpr size_t kMaxWavBytes = size_t{64} << 20;
constexpr size_t kMaxDecodedFrames = size_t{64} << 20;  // about 25 minutes at kMixRate, 256 MiB of samples
std::shared_ptr<const PcmData> decodeWav(std::span<const uint8_t> bytes);

// A WAV file's sound as the file holds it: at the file's own rate and channel count, 8-bit PCM kept as its bytes
// and anything else as 16-bit samples (ADPCM decoded). It is converted to the mixer's format as it is mixed,
// exactly as decodeWav converts it whole, which takes up to eight times the memory.
class WavSamples {
 public:
  WavSamples() = default;
  ~WavSamples();
  WavSamples(const WavSamples&) = delete;
  WavSamples& operator=(const WavSamples&) = delete;

  // The length in mixer frames, as decodeWav's.
  size_t frames() const { return frames_; }
  // Writes mixer frames [from, from + n) (interleaved stereo at kMixRate) into `out`; from + n <= frames().
  void render(size_t from, size_t n, int16_t* out) const;
  // The bytes the samples take.
  size_t bytes() const { return bytes8_.size() + samples16_.size() * sizeof(int16_t); }

 private:
  friend std::shared_ptr<const WavSamples> decodeWavSamples(std::span<const uint8_t> bytes);
  uint32_t rate_ = 0;
  int channels_ = 0;
  size_t inFrames_ = 0, frames_ = 0;
  std::vector<uint8_t> bytes8_;     // 8-bit PCM, unsigned, interleaved
  std::vector<int16_t> samples16_;  // everything else, interleaved
  int64_t counted_ = 0;             // what the memory figures count for these samples
};

// Takes and refuses what decodeWav does. Never throws.
std::shared_ptr<const WavSamples> decodeWavSamples(std::span<const uint8_t> bytes);

// The bytes that every WavSamples alive holds, for the memory figures.
int64_t wavSampleBytes();

// A WAV file decoded as it plays, for sounds too long to hold decoded: only the file's headers are read when it
// opens, and each reader decodes a block or so at a time. Decodes what decodeWav decodes, sample for sample.
//
// It takes what decodeWav takes, judged from the headers and the first block; a damaged ADPCM block further on
// (which makes decodeWav refuse the whole file) ends the sound before the first frame that needs it.
class WavStream {
 public:
  // Opens the WAV file on `fd`, a regular file of at most kMaxWavBytes opened for reading; the stream owns the
  // descriptor and closes it. nil for a file decodeWav would refuse on its headers, sizes or first block.
  static std::shared_ptr<const WavStream> open(int fd);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  // The length in mixer frames, as decodeWav's (before any damage further on is found).
  size_t frames() const;
  // Whether a new reader of the file may start (see mediaFileTakesReader): not when a read of it hangs.
  bool takesReader() const;

  // One reader's place in the stream, from its start. Not shared between threads.
  class Cursor {
   public:
    // `reader`, if given, is what its reads report to and what stops them (see media_read.h).
    explicit Cursor(std::shared_ptr<const WavStream> stream, MediaReader* reader = nullptr);
    ~Cursor();
    Cursor(Cursor&&) noexcept;
    // Decodes up to `n` frames into `out` (interleaved stereo at kMixRate) and moves on; returns how many, fewer
    // than `n` only at the end. A piece of the file that can no longer be read plays as silence.
    size_t read(int16_t* out, size_t n);
    // Moves on by up to `n` frames as read() would, without decoding them; returns how many.
    size_t skip(size_t n);
    // True once the last frame has been read or skipped.
    bool done() const;
    // How long a sound the pieces of the file decoded last make that could not be read, in a row, in ms (0 once
    // a piece is read again).
    int64_t unreadMs() const;

   private:
    struct State;
    std::unique_ptr<State> st_;
  };

 private:
  struct Info;
  explicit WavStream(std::unique_ptr<Info> info);
  std::unique_ptr<Info> info_;
};

// Something the mixer plays. Sources are mixed under the mixer's lock.
class MixSource {
 public:
  virtual ~MixSource() = default;
  // Adds up to `frames` frames into `acc` (interleaved stereo, 32-bit accumulators). Returns false once the
  // source has nothing more to give; the mixer then drops it.
  virtual bool mixInto(int32_t* acc, size_t frames) = 0;
  // Moves on by `frames` frames when nobody hears the result (the headless clock). Same result as mixInto.
  virtual bool skip(size_t frames);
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

  // Adds a source (once; nil and a source already playing are ignored). Removing one that is not there does nothing.
  void add(std::shared_ptr<MixSource> src);
  void remove(const MixSource* src);
  // True while the mixer holds `src`: from add until it is removed, cleared, or has given its last frame.
  bool contains(const MixSource* src);
  // Mixes `frames` frames into `out` (interleaved stereo). Called by the audio device or, headless, by the clock.
  void mix(int16_t* out, size_t frames);
  // Moves every source on by `frames` frames without producing samples: the headless clock's pull.
  void skip(size_t frames);
  // Drops every source (at shut-down).
  void clear();
  size_t activeCount();

  // The log of sounds started. Kept only while enabled (the headless backend enables it).
  void setLogging(bool on);
  void log(const std::string& name, int64_t timeMs, int volume);
  std::vector<SoundLogEntry> takeLog();
  const std::vector<SoundLogEntry>& logEntries() const { return log_; }

  std::recursive_mutex& lock() { return mu_; }

  // The clock that stamps the log, in milliseconds; the event loop installs its own. nil restores the default,
  // which always answers 0.
  static void setClock(std::function<int64_t()> clock);
  static int64_t now();

 private:
  std::recursive_mutex mu_;
  std::vector<std::shared_ptr<MixSource>> sources_;
  std::vector<std::shared_ptr<MixSource>> mixing_;  // the sources of the mix() under way, reused between calls
  std::vector<int32_t> acc_;
  bool logging_ = false;
  std::vector<SoundLogEntry> log_;
};

// `Sound`: a sound that can be played, restarted and asked whether it plays. Releasing the last reference stops it.
class Sound {
 public:
  Sound(std::shared_ptr<const PcmData> pcm, std::string name);
  // A sound kept as its file holds it, converted as it is mixed.
  static std::shared_ptr<Sound> compact(std::shared_ptr<const WavSamples> samples, std::string name);
  // A sound decoded from its file as it plays, by a reader thread a little ahead of the mixer, one thread a sound
  // however often it is played: a read that is slow makes it late (silent where it waits, see media_read.h), never
  // the mixer; one that goes the stall limit without a byte ends it.
  static std::shared_ptr<Sound> streamed(std::shared_ptr<const WavStream> stream, std::string name);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // 0..200, a gain of Volume/100 applied as the sound is mixed, so a change while it plays applies to the rest of
  // it. Up to 100 the gain is linear and 100 plays the samples as they are; above 100 the louder samples are
  // bent smoothly into full scale (a soft limit) instead of being clipped. Values outside are clamped.
  int Volume() const;
  void Volume(int v);

  // Starts the sound from its beginning; a sound that is playing starts over (one voice per Sound). Logs the start
  // (name, Mixer::now(), volume) when the mixer's log is on. A sound without samples does nothing.
  void Play();
  void Stop();
  // True from the moment Play returns until the last sample has been mixed.
  bool IsPlaying() const;

  const std::string& name() const { return name_; }
  // The length in milliseconds, rounded up: once this much sound has been mixed, the sound has ended.
  int64_t durationMs() const;

 private:
  struct Voice;
  struct Reader;
  struct StreamVoice;
  struct SamplesVoice;
  struct Streamed {};
  Sound(Streamed, std::shared_ptr<const WavStream> stream, std::string name);
  struct Compact {};
  Sound(Compact, std::shared_ptr<const WavSamples> samples, std::string name);
  size_t frames() const;
  std::shared_ptr<const PcmData> pcm_;
  std::shared_ptr<const WavSamples> samples_;
  std::shared_ptr<const WavStream> stream_;
  std::shared_ptr<Reader> reader_;  // of a streamed sound
  std::string name_;
  std::atomic<int> volume_{100};
  std::shared_ptr<MixSource> voice_;
  LiveCount<Sound> live_;
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace pf
