// Reading the media files that play over time: movies and streamed sounds.
//
// They are read on reader threads of their own (never on the event loop, never in the audio callback), and every
// read goes through readMediaAt(), which tests replace to make reading slow, failing or endless.
//
// Two ways to take what a reader has read:
//   - Streaming (the real window): whoever plays the media takes what is ready and never waits. A movie whose next
//     picture has not been read yet shows it late; a sound whose next piece has not been read is silent for that
//     buffer and goes on from where it was.
//   - Waiting (the headless clock, and the default): whoever plays it waits for the reader, so that every run
//     shows and sounds the same; the clock does not move during the wait.
// Either way a reader that makes no progress for mediaStallMs() of wall time counts as a damaged file: the media
// ends there, as at a frame that fails to decode.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pf {

// Reads up to `n` bytes of `fd` at `offset` (an interrupted read is retried). Returns the count read, 0 at the end
// of the file, -1 on an error.
ssize_t readMediaAt(int fd, void* out, size_t n, uint64_t offset);

// Replaces the read of readMediaAt() from now on; nil restores the plain read. For tests. A reader already inside
// a read finishes it with the read it started.
using MediaReadHook = std::function<ssize_t(int fd, void* out, size_t n, uint64_t offset)>;
void setMediaReadHook(MediaReadHook hook);

enum class MediaReading { Waiting, Streaming };
void setMediaReading(MediaReading how);
MediaReading mediaReading();

// How long a reader may go without progress before its media counts as damaged, in ms of wall time (3000 unless
// set; tests shorten it).
void setMediaStallMs(int ms);
int mediaStallMs();

}  // namespace pf
