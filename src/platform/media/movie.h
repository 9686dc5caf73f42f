// Movies: AVI files, decoded by the movie library (FFmpeg), which the program loads apart from itself.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/media/live_count.h"
#include "platform/media/sound.h"

namespace pf {

class MovieSession;

// A decoded picture of a movie at the movie's own size, 0xAARRGGBB (opaque). The decoder converts each frame
// straight into these pixels and the player draws them, so rows are padded: `stride()` pixels apart (a multiple
// of 16, rows aligned to 64 bytes) with two spare rows below, as the converter's vector code writes whole blocks
// past the end of a row.
class MovieFrame {
 public:
  // Throws std::bad_alloc.
  MovieFrame(int w, int h) : w_(w), h_(h), stride_((w + 15) & ~15) {
    const size_t bytes = size_t(stride_) * size_t(h + 2) * 4;
    px_.reset(static_cast<uint32_t*>(std::aligned_alloc(64, (bytes + 63) & ~size_t(63))));
    if (!px_) throw std::bad_alloc();
  }

  int Width() const { return w_; }
  int Height() const { return h_; }
  // Pixels from one row to the next.
  int stride() const { return stride_; }
  uint32_t* row(int y) { return px_.get() + size_t(y) * size_t(stride_); }
  const uint32_t* row(int y) const { return px_.get() + size_t(y) * size_t(stride_); }
  // Unchecked: (x, y) must lie inside the frame.
  uint32_t pixel(int x, int y) const { return row(y)[x]; }

  // Bumped with every picture, so that whoever shows the frame knows to draw it again.
  uint64_t version() const { return version_; }
  void touch() { ++version_; }

 private:
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  int w_, h_, stride_;
  std::unique_ptr<uint32_t, Free> px_;
  uint64_t version_ = 0;
};

// What opening a movie learns of it.
struct MovieInfo {
  int width = 0, height = 0;
  // Exact duration: the end of the later of the last video frame and the last audio sample, measured from the
  // first timestamp in the file and rounded to the nearest ms.
  int64_t durationMs = 0;
  bool hasAudio = false;
  // The first timestamp in the file, in microseconds: time 0 of the movie.
  int64_t originUs = 0;
};

// The decoding side of movies: the part of the program that uses the movie library.
class MovieCodec {
 public:
  virtual ~MovieCodec() = default;
  // Checks that the file decodes and measures it. False for a file that cannot be opened or decoded.
  virtual bool probe(const std::string& path, MovieInfo& info) = 0;
  // One play of a movie that probed, positioned at the start; nil if the file no longer decodes.
  virtual std::unique_ptr<MovieSession> start(const std::string& path, const MovieInfo& info) = 0;
};

// The movie codec: the one linked into the program (tests, benchmarks, fuzz harnesses) if there is one, else the
// movie module, loaded by then or now (see movie_loader.cpp). nil when the module or the movie library cannot be
// loaded: every movie then fails to open, as a bad file does. Never throws.
MovieCodec* movieCodec();
// Starts loading the movie module on a helper thread, if the program has no codec linked in; returns at once.
void preloadMovieCodec();
// Loads the movie module from `file` and returns its codec; nil (never throws) when the file is missing, is not
// a module, or the libraries it needs cannot be loaded. The module stays loaded.
MovieCodec* loadMovieModule(const std::string& file);
// The file of the movie module: "talvore-movies.so" beside the executable.
std::string movieModuleFile();

// An opened movie file (`FolderItem.OpenAsMovie`). Opening checks that the file decodes: it is a regular file
// with a video stream whose first frame decodes and which holds every frame its header announces. Any container
// and codec FFmpeg reads will do; the course's movies are AVIs. A sound track whose parameters no real file has
// (a rate outside 4000..192000 Hz, no channel or more than 8) counts as no sound at all.
class Movie {
 public:
  // nil for a file that cannot be opened or decoded. Never throws, never prints.
  static std::shared_ptr<Movie> open(const std::string& path);

  const std::string& path() const { return path_; }
  int width() const { return info_.width; }
  int height() const { return info_.height; }
  int64_t durationMs() const { return info_.durationMs; }
  bool hasAudio() const { return info_.hasAudio; }
  const MovieInfo& info() const { return info_; }

  // Starts one play of the movie: a decoder positioned at the start. nil if the file no longer decodes.
  std::unique_ptr<MovieSession> start() const;

 private:
  std::string path_;
  MovieInfo info_;
  LiveCount<Movie> live_;
};

using MoviePtr = std::shared_ptr<Movie>;

// One play of a movie. The picture and the sound are each read and decoded a few frames ahead on a thread of their
// own; the caller converts the picture it shows, and the sound is handed to the mixer as one source that resamples
// the track as it is mixed, a slice at a time (a damaged frame of sound ends the sound there). Neither the caller
// nor the mixer ever reads the file.
//
// A player asks nextFrameMs() when the next picture is due, sets a timer for it and calls advanceTo() then; the
// picture has ended when nextFrameMs() is -1, the sound when audioDone() is true.
class MovieSession {
 public:
  static constexpr int64_t kFrameNotRead = -2;

  virtual ~MovieSession() = default;

  // Time of the next video frame after the current one, in ms from the start; -1 when there is none. After a frame
  // that failed to decode, the time that frame was due: advanceTo() then reports the failure. kFrameNotRead while
  // the reader has not read that frame yet (only when media are streamed: see media_read.h): ask again shortly.
  virtual int64_t nextFrameMs() = 0;
  // Decodes up to and including the frame due at `ms`, skipping frames whose time has passed. Returns false on a
  // decode error (the play is then over: nextFrameMs() is -1 and advanceTo() keeps returning false).
  virtual bool advanceTo(int64_t ms) = 0;
  // The current frame at the movie's own size; nil before the first frame. The same frame is updated (and
  // touched) as the movie advances, and keeps the last picture shown after the end, after stop() and after
  // restart() until the first frame of the new play is due. It may outlive the session.
  virtual std::shared_ptr<const MovieFrame> frame() const = 0;

  // Starts the sound in the mixer at volume 100 (no-op for a movie without sound, or when already started).
  virtual void startAudio() = 0;
  // True once the sound has been mixed to its end (always true for a movie without sound or whose sound failed,
  // and after stop()).
  virtual bool audioDone() const = 0;
  // Stops the sound and the picture. The file stays open for restart() until the session is destroyed, which
  // stops too.
  virtual void stop() = 0;
  // Starts the play over from the beginning without opening the file again, at any moment (after stop() too):
  // the same pictures at the same times and the same sound as a new session. (A damaged file may read differently
  // once the demuxer has sought back: its play may then fail at another frame.) False if it cannot; the session
  // is then stopped and a new one is needed.
  virtual bool restart() = 0;
};

}  // namespace pf
