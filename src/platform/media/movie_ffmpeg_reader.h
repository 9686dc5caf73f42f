// One stream of a movie file, read and decoded on a thread of its own a few frames ahead of whoever plays it, so
// that no read of the file ever happens on the event loop or in the audio callback. Private to the movie codec.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <memory>
#include <string>

namespace pf::movieio {

// The thread owns the file, the demuxer and the decoder; it shares only a small queue of decoded frames with the
// player. When the player lets go of it, or rewinds it, the thread stops at its next block (the read under way,
// which nobody waits for, then fails the demuxer at once): a read that never returns keeps a thread and an open
// file, never the window. Reads of one file take turns (see media_read.h), so such a file holds one thread however
// often it is played: a new reader of it is refused.
class StreamReader {
 public:
  enum class Kind { Video, Sound };
  enum class Take { Frame, End, Error, NotRead };

  // Starts reading the stream of `kind` of the file at once. nil when the file takes no new reader (a read of it
  // hangs, or as many readers as may wait for it do) or no thread can be had.
  static std::shared_ptr<StreamReader> start(const std::string& path, Kind kind);

  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Takes the next decoded frame into `out`, with its time in µs as the file counts it (AV_NOPTS_VALUE if it has
  // none); after an error, `failUs` is the time of the packet that failed (AV_NOPTS_VALUE if none).
  // Waiting: waits for the reader. Streaming: NotRead when it has not been read yet. Either way a reader that has
  // gone the stall limit without a byte counts as an error.
  Take take(AVFrame* out, int64_t& timeUs, int64_t& failUs);

  // Drops what was read; reading starts over from the first packet of the stream, without finishing the frame
  // that was being read.
  void rewind();

 private:
  struct Shared;  // what the thread and the player share
  StreamReader();
  std::shared_ptr<Shared> shared_;
};

}  // namespace pf::movieio
