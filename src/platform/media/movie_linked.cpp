// The movie codec linked into a program (tests, benchmarks, fuzz harnesses): the loader finds it here and loads no
// module. The library that holds this file makes every program that links it keep it (see CMakeLists.txt).
#include "platform/media/movie_ffmpeg.h"

extern "C" pf::MovieCodec* talvore_linked_movie_codec() { return &pf::ffmpegMovieCodec(); }
