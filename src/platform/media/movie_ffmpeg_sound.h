// The sound of one play of a movie, as a mixer source. Private to the movie codec.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/movie_ffmpeg_input.h"
#include "platform/media/movie_ffmpeg_reader.h"
#include "platform/media/sound.h"

namespace pf::movieio {

// Its reader decodes the track a few frames ahead on a thread of its own, and mixing resamples one frame at a
// time, a slice at a time, never the whole track. Sound that starts after the movie's time 0 is preceded by
// silence. A frame that fails to decode ends the sound there. The track stays open after its end, so that the
// sound can be started over without opening the file again.
//
// Mixing never reads the file. When the next frame has not been read yet (a slow disc), that buffer gets no sound
// from it and the sound goes on where it was once the frame is there: it is late, never cut.
class MovieSound final : public MixSource {
 public:
  // Starts reading the sound track of the file. nil when no reader can start (see StreamReader::start), and,
  // waiting for the reader, when the track has no frame that plays; streaming, such a track ends as soon as that
  // is known.
  static std::shared_ptr<MovieSound> open(const std::string& path, int64_t originUs, int64_t durationMs);

  bool mixInto(int32_t* acc, size_t frames) override { return pull(acc, frames); }
  bool skip(size_t frames) override { return pull(nullptr, frames); }

  bool done() const { return done_; }
  void finish() { done_ = true; }

  // Back to the start of the track, as open() left it. The sound must be out of the mixer. False if the track
  // cannot start over (the sound is then over).
  bool rewind();

 private:
  // Input samples resampled at a time: a slice of a frame of any size gives a bounded piece of output.
  static constexpr int kSliceSamples = 4096;

  // What a step that needs the next frame came to: done, the end of the sound, or the frame is not read yet.
  enum class Step { Ok, Over, NotRead };

  MovieSound() = default;

  Step begin();
  bool setUp();
  Step nextFrame();
  Step refill();
  bool resample(const uint8_t** in, int n);
  bool pull(int32_t* acc, size_t frames);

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

}  // namespace pf::movieio
