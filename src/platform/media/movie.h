// Movies: AVI files decoded with FFmpeg.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/picture.h"
#include "platform/media/sound.h"

namespace pf {

class MovieSession;

// An opened movie file (`FolderItem.OpenAsMovie`). Opening checks that the file decodes: it has a video stream
// whose first frame decodes.
class Movie {
 public:
  // nil for a file that cannot be opened or decoded. Never throws.
  static std::shared_ptr<Movie> open(const std::string& path);

  const std::string& path() const { return path_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Exact duration: the end of the later of the last video frame and the last audio sample.
  int64_t durationMs() const { return durationMs_; }
  bool hasAudio() const { return hasAudio_; }

  // Starts one play of the movie: a decoder positioned at the start. nil if the file no longer decodes.
  std::unique_ptr<MovieSession> start() const;

 private:
  std::string path_;
  int w_ = 0, h_ = 0;
  int64_t durationMs_ = 0;
  bool hasAudio_ = false;
};

using MoviePtr = std::shared_ptr<Movie>;

// One play of a movie. Video is decoded on demand on the caller's thread; the sound is decoded whole when the
// session starts and handed to the mixer as one source.
class MovieSession {
 public:
  virtual ~MovieSession() = default;

  // Time of the next video frame after the current one, in ms from the start; -1 when there is none.
  virtual int64_t nextFrameMs() const = 0;
  // Decodes up to and including the frame due at `ms`. Returns false on a decode error (the session is then over).
  virtual bool advanceTo(int64_t ms) = 0;
  // The current frame at the movie's own size; nil before the first frame.
  virtual const Picture* frame() const = 0;

  // Starts the sound in the mixer (no-op for a movie without sound).
  virtual void startAudio() = 0;
  // True once the sound has been mixed to its end (always true for a movie without sound or whose sound failed).
  virtual bool audioDone() const = 0;
  // Stops the sound and releases the decoder.
  virtual void stop() = 0;
};

}  // namespace pf
