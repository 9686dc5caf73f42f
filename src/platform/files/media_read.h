// Reading the media files that play over time: movies and streamed sounds.
//
// Every read of them goes through readMediaAt(), which tests replace to make reading slow, failing or endless.
// Where they are read:
//   - A movie's pictures and sound are read by reader threads of the movie codec, one a stream of a play; the
//     probe that opens a movie reads on a thread of its own while the caller (the event loop) waits for it, at
//     most until its reading has gone the stall limit without a byte.
//   - A streamed sound's samples are read by one reader thread a sound; its header is read by whoever opens it
//     (the event loop, through FolderItem::OpenAsSound), a few small reads.
//   - The audio callback never reads a file.
//
// The rules that tell a slow file from a dead one:
//   - A read asks for at most kMediaReadBlock bytes, so that a slow disc shows progress block by block: a stall is
//     mediaStallMs() of wall time without a byte, never a large read that is still under way.
//   - Reads of one file take turns: at most one thread is inside a read of a file at a time, so that a file whose
//     read never returns holds one thread, however often it is played. Whoever waits for its turn gives up (the
//     read fails) once the read under way has gone the stall limit; a file in that state is "stuck" until the read
//     returns, and new readers of it are refused before they start. Only a hung read makes a file stuck: a slow
//     disc that keeps answering never does.
//   - A reader that nobody wants any more (its play dropped or rewound, its open given up) is stopped: its next
//     read fails at once, and a reader waiting for its turn leaves the file's queue at once.
//   - The stall limit of a reader and the stuck state of its file are told by one clock: a reader's activity is
//     stamped with the moment the read under way began (its own, or the one it waits behind) and with the moment
//     a read returned bytes, so a reader that gives up on a hung read always finds its file stuck until that read
//     returns.
//
// Two ways to take what a reader has read:
//   - Streaming (the real window): whoever plays the media takes what is ready and never waits. A movie whose next
//     picture has not been read yet shows it late; a sound whose next piece has not been read is silent for that
//     buffer and goes on from where it was.
//   - Waiting (the headless clock, and the default): whoever plays it waits for the reader, so that every run
//     shows and sounds the same; the clock does not move during the wait.
// Either way a reader that goes the stall limit without a byte counts as a damaged file: the media ends there, as
// at a frame that fails to decode.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pf {

// The most a single read asks for.
inline constexpr size_t kMediaReadBlock = size_t{64} << 10;

// Readers that may wait for their turn at one file before a new reader of it is refused at its start, so that a
// learner clicking at a file that no longer answers cannot pile up threads. A reader already reading is never
// refused for it.
inline constexpr int kMaxMediaWaiters = 8;

// An open media file as the turns of its reads know it: the descriptor, and the file's identity, taken once when
// the file is opened (a read never asks the system again).
struct MediaFile {
  int fd = -1;
  dev_t dev = 0;  // from the fstat that the opener makes anyway
  ino_t ino = 0;

  bool valid() const { return fd >= 0; }
};

// What one reader of a media file shares with whoever waits for what it reads.
struct MediaReader {
  // mediaNowMs() when the reader last showed life: a read of its began, a read returned bytes, or (while it waits
  // for its turn) another reader's read of the file began. Its owner may stamp it too.
  std::atomic<int64_t> activity{0};
  std::atomic<bool> stopped{false};

  // Nobody wants what it reads: its next read fails at once, and a read of it waiting for its turn leaves the
  // queue. Never waits for a read.
  void stop() {
    stopped.store(true, std::memory_order_release);
    wake();
  }
  // Wakes the reader if it waits for its turn at a file, so that it sees whether it was stopped.
  void wake();
  // It is wanted again (a rewound play reads on).
  void resume() { stopped.store(false, std::memory_order_release); }
};

// Reads up to min(n, kMediaReadBlock) bytes of the file at `offset`, in turn with the other reads of the same file
// (an interrupted read is retried). Returns the count read, 0 at the end of the file, and -1 with errno set: on an
// error (EIO also when it gave up on a hung read of the file, ENOMEM when it could not wait for its turn), and
// ECANCELED at once, without reading, when `reader` is stopped. Never throws.
ssize_t readMediaAt(const MediaFile& file, void* out, size_t n, uint64_t offset, MediaReader* reader = nullptr);

// True while a read of the file at `path` has hung past the stall limit and has not returned.
bool mediaFileStuck(const std::string& path);

// Whether a new reader of the file may start: it is not stuck and fewer than kMaxMediaWaiters wait for its turns.
// A reader is refused before its thread starts.
bool mediaFileTakesReader(const MediaFile& file);
bool mediaFileTakesReader(const std::string& path);

// Replaces the read of readMediaAt() from now on; nil restores the plain read. For tests. A reader already inside
// a read finishes it with the read it started. The hook is asked for at most kMediaReadBlock bytes at a time.
using MediaReadHook = std::function<ssize_t(int fd, void* out, size_t n, uint64_t offset)>;
void setMediaReadHook(MediaReadHook hook);

enum class MediaReading { Waiting, Streaming };
void setMediaReading(MediaReading how);
MediaReading mediaReading();

// How long a reader may go without a byte before its media counts as damaged, in ms of wall time (3000 unless
// set; tests shorten it).
void setMediaStallMs(int ms);
int mediaStallMs();

// Wall-clock milliseconds (steady), the clock of the stall limit.
int64_t mediaNowMs();

}  // namespace pf
