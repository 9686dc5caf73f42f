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
//     returns, and new readers of it are refused before they start (mediaFileStuck).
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

// Readers that may wait for their turn at one file; one more is refused at once (the file counts as unreadable
// for it), so that a learner clicking at a file that no longer answers cannot pile up threads.
inline constexpr int kMaxMediaWaiters = 8;

// Reads up to min(n, kMediaReadBlock) bytes of `fd` at `offset`, in turn with the other reads of the same file (an
// interrupted read is retried). Returns the count read, 0 at the end of the file, -1 on an error, and -1 without
// reading when the file is stuck (see above) or too many readers wait for it. `activity`, if given, is set to
// mediaNowMs() whenever another reader's read of the file returns bytes while this one waits for its turn: the
// file is making progress.
ssize_t readMediaAt(int fd, void* out, size_t n, uint64_t offset, std::atomic<int64_t>* activity = nullptr);

// True while the file (of the descriptor, or at the path) is stuck, or has as many waiting readers as it may have:
// a new reader of it would only wait and fail. Starting a reader is refused then, before a thread is started.
bool mediaFileStuck(int fd);
bool mediaFileStuck(const std::string& path);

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
