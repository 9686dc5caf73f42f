// The entry of the movie module (talvore-movies.so), which the program loads at run time: the only symbol the
// module exports. The module takes the platform's own symbols (the mixer) from the program.
#include "platform/media/movie_ffmpeg.h"

extern "C" __attribute__((visibility("default"))) pf::MovieCodec* talvore_movie_codec() {
  return &pf::ffmpegMovieCodec();
}
