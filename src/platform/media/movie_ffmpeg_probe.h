// Opening a movie with FFmpeg. Private to the movie codec.
#pragma once

#include <string>

#include "platform/media/movie.h"

namespace pf::movieio {

// Checks that the file decodes and measures it (see Movie::open). It reads on a thread of its own while the caller
// waits, at most until the reading has gone the stall limit without a byte (see media_read.h; the thread is then
// stopped at its next block), and reads at most FileInput::kOpenBytes. False for a file that cannot be opened or
// decoded, and at once for a file that takes no new reader.
bool probeMovie(const std::string& path, MovieInfo& info);

}  // namespace pf::movieio
