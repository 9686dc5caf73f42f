// The movie codec that FFmpeg implements. Only the programs that link FFmpeg (tests, benchmarks, fuzz harnesses and
// the movie module) include this.
#pragma once

#include "platform/media/movie.h"

namespace pf {

// The one codec object; its sessions may outlive any caller.
MovieCodec& ffmpegMovieCodec();

}  // namespace pf
