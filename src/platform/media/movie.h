// Movies: AVI files decoded with FFmpeg.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/live_count.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"

namespace pf {

class MovieSession;

// An opened movie file (`FolderItem.OpenAsMovie`). Opening checks that the file decodes: it is a regular file
// with a video stream whose first frame decodes and which holds every frame its header announces. Any container
// and codec FFmpeg reads will do; the course's movies are AVIs. A sound track whose parameters no real file has
// (a rate outside 4000..192000 Hz, no channel or more than 8) counts as no sound at all.
class Movie {
 public:
  // nil for a file that cannot be opened or decoded. Never throws, never prints.
  static std::shared_ptr<Movie> open(const std::string& path);

  const std::string& path() const { return path_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Exact duration: the end of the later of the last video frame and the last audio sample, measured from the
  // first timestamp in the file and rounded to the nearest ms.
  int64_t durationMs() const { return durationMs_; }
  bool hasAudio() const { return hasAudio_; }

  // Starts one play of the movie: a decoder positioned at the start. nil if the file no longer decodes.
  std::unique_ptr<MovieSession> start() const;

 private:
  std::string path_;
  int w_ = 0, h_ = 0;
  int64_t durationMs_ = 0;
  bool hasAudio_ = false;
  // The first timestamp in the file, in microseconds: time 0 of the movie.
  int64_t originUs_ = 0;
  LiveCount<Movie> live_;
};

using MoviePtr = std::shared_ptr<Movie>;

// One play of a movie. Video is decoded on demand on the caller's thread; the sound is handed to the mixer as one
// source that decodes the track as it is mixed, a slice at a time (a damaged frame of sound ends the sound there).
//
// A player asks nextFrameMs() when the next picture is due, sets a timer for it and calls advanceTo() then; the
// picture has ended when nextFrameMs() is -1, the sound when audioDone() is true.
class MovieSession {
 public:
  virtual ~MovieSession() = default;

  // Time of the next video frame after the current one, in ms from the start; -1 when there is none. After a frame
  // that failed to decode, the time that frame was due: advanceTo() then reports the failure.
  virtual int64_t nextFrameMs() const = 0;
  // Decodes up to and including the frame due at `ms`, skipping frames whose time has passed. Returns false on a
  // decode error (the session is then over: nextFrameMs() is -1 and advanceTo() keeps returning false).
  virtual bool advanceTo(int64_t ms) = 0;
  // The current frame at the movie's own size (opaque pixels); nil before the first frame. The same picture is
  // updated (and touched) as the movie advances, and keeps the last frame shown after the end and after stop().
  virtual const Picture* frame() const = 0;

  // Starts the sound in the mixer at volume 100 (no-op for a movie without sound, or when already started).
  virtual void startAudio() = 0;
  // True once the sound has been mixed to its end (always true for a movie without sound or whose sound failed,
  // and after stop()).
  virtual bool audioDone() const = 0;
  // Stops the sound and releases the decoder. The destructor stops too.
  virtual void stop() = 0;
};

}  // namespace pf
