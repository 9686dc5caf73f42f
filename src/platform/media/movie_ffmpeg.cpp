// The movie codec: demuxing and decoding with FFmpeg, pictures converted with swscale straight into the frame the
// player draws, sound resampled with swresample into the mixer's format as it is mixed. This file holds a play (the
// session) and the codec; its other parts are the file under the demuxer (movie_ffmpeg_input), the reader thread
// of a stream (movie_ffmpeg_reader), the sound of a play (movie_ffmpeg_sound) and the open (movie_ffmpeg_probe).
//
// This is the only part of the program that uses FFmpeg. It is built twice: linked into the tests, benchmarks and
// fuzz harnesses (movie_linked.cpp), and as the movie module that the program loads at run time (movie_module.cpp).
#include "platform/media/movie_ffmpeg.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <new>

#include "platform/files/media_read.h"
#include "platform/media/movie_ffmpeg_input.h"
#include "platform/media/movie_ffmpeg_probe.h"
#include "platform/media/movie_ffmpeg_reader.h"
#include "platform/media/movie_ffmpeg_sound.h"

namespace pf {

using namespace movieio;

namespace {

// Converts decoded pictures, in one pass, into the frame the player draws, at the movie's own size. swscale's
// vector code writes whole blocks of pixels, past the end of a row and of the last row; the frame's rows are
// aligned and padded for it (and a row no wider than the picture would make it leave the last pixels of each row
// unconverted). 0xAARRGGBB is RGB32, whose alpha swscale fills in as opaque for a source without alpha.
class PictureConverter {
 public:
  PictureConverter(int width, int height) : width_(width), height_(height) {}

  // False when the picture cannot be converted (no memory for the frame, a format swscale does not take).
  bool convert(const AVFrame* f) {
    try {
      if (!pic_) pic_ = std::make_shared<MovieFrame>(width_, height_);
    } catch (const std::bad_alloc&) {
      return false;
    }
    sws_.reset(sws_getCachedContext(sws_.release(), f->width, f->height, AVPixelFormat(f->format), width_, height_,
                                    AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) return false;
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pic_->row(0)), nullptr, nullptr, nullptr};
    const int dstStride[4] = {pic_->stride() * 4, 0, 0, 0};
    if (sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return false;
    pic_->touch();
    return true;
  }

  // The last picture converted; nil before the first.
  const std::shared_ptr<MovieFrame>& frame() const { return pic_; }

 private:
  int width_, height_;
  SwsPtr sws_;
  std::shared_ptr<MovieFrame> pic_;
};

// One play of a movie: the pictures its video reader decodes, each converted when its time comes, and its sound.
class FfmpegMovieSession final : public MovieSession {
 public:
  explicit FfmpegMovieSession(const MovieInfo& info) : info_(info), converter_(info.width, info.height) {}
  ~FfmpegMovieSession() override { stop(); }

  // Starts the readers of the file. False when the play cannot start.
  bool init(const std::string& path);

  int64_t nextFrameMs() override;
  bool advanceTo(int64_t ms) override;
  std::shared_ptr<const MovieFrame> frame() const override { return converter_.frame(); }
  void startAudio() override;
  bool audioDone() const override { return !sound_ || sound_->done(); }
  void stop() override;
  bool restart() override;

 private:
  void begin();
  void fetchNext();
  void fail(int64_t packetUs);
  int64_t frameMs(int64_t timeUs) const;
  void endVideo();

  const MovieInfo info_;
  std::shared_ptr<StreamReader> reader_;
  PictureConverter converter_;
  int64_t firstUs_ = AV_NOPTS_VALUE;  // the first frame's time in the first play
  bool first_ = true;                 // the next frame taken is the first of a play
  FramePtr cur_, next_;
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

bool FfmpegMovieSession::init(const std::string& path) {
  cur_.reset(av_frame_alloc());
  next_.reset(av_frame_alloc());
  if (!cur_ || !next_) return false;
  reader_ = StreamReader::start(path, StreamReader::Kind::Video);
  if (!reader_) return false;
  begin();
  // Waiting for the reader, a file whose first frame no longer decodes gives no session, as before reading moved
  // to its own thread; streaming, its play ends as soon as that is known.
  if (mediaReading() == MediaReading::Waiting && !haveNext_) return false;
  if (info_.hasAudio) sound_ = MovieSound::open(path, info_.originUs, info_.durationMs);
  return true;
}

int64_t FfmpegMovieSession::nextFrameMs() {
  if (over_) return -1;
  if (pending_) fetchNext();
  if (pending_) return kFrameNotRead;
  if (haveNext_) return nextMs_;
  if (failed_) return failMs_;
  return -1;
}

bool FfmpegMovieSession::advanceTo(int64_t ms) {
  if (over_) return false;
  if (pending_) fetchNext();
  bool moved = false;
  while (haveNext_ && nextMs_ <= ms) {
    std::swap(cur_, next_);
    curMs_ = nextMs_;
    moved = true;
    fetchNext();
  }
  if (moved && !converter_.convert(cur_.get())) {
    endVideo();
    return false;
  }
  if (failed_ && !haveNext_ && failMs_ <= ms) {
    endVideo();
    return false;
  }
  return true;
}

void FfmpegMovieSession::startAudio() {
  if (!sound_ || audioStarted_) return;
  audioStarted_ = true;
  Mixer::get().add(sound_);
}

void FfmpegMovieSession::stop() {
  if (sound_) {
    if (audioStarted_) Mixer::get().remove(sound_.get());
    sound_->finish();
  }
  endVideo();
}

bool FfmpegMovieSession::restart() {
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

// A play from the start: the state of a new session, and the first frame taken into next_ (or asked for).
void FfmpegMovieSession::begin() {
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
void FfmpegMovieSession::fetchNext() {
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

void FfmpegMovieSession::fail(int64_t packetUs) {
  failed_ = true;
  failMs_ = std::max(curMs_, packetUs == AV_NOPTS_VALUE ? curMs_ : microsToMs(packetUs - info_.originUs));
}

// The frame's time in ms from the movie's start. Times never go backwards, so a player's timers stay in order.
int64_t FfmpegMovieSession::frameMs(int64_t timeUs) const {
  int64_t ms = curMs_;
  if (timeUs != AV_NOPTS_VALUE) ms = microsToMs(timeUs - info_.originUs);
  return std::max({ms, curMs_, int64_t(0)});
}

// The play is over; the reader stays for restart().
void FfmpegMovieSession::endVideo() {
  over_ = true;
  haveNext_ = false;
  pending_ = false;
  if (cur_) av_frame_unref(cur_.get());
  if (next_) av_frame_unref(next_.get());
}

class FfmpegMovieCodec final : public MovieCodec {
 public:
  bool probe(const std::string& path, MovieInfo& info) override { return probeMovie(path, info); }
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

MovieCodec& ffmpegMovieCodec() {
  static FfmpegMovieCodec codec;
  return codec;
}

}  // namespace pf
