// Writes the long media that scripts/bench-media plays: a WAV long enough to be streamed (16-bit stereo at
// 44.1 kHz, a tone) and a 320 by 240 movie at 12 frames a second with a sound track, each SECONDS long.
//
//   talvore_long_media DIR [SECONDS]     (default 120) writes DIR/LONG.WAV and DIR/LONG.AVI
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/avi_writer.h"
#include "support/wav_writer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: talvore_long_media DIR [SECONDS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 120;
  if (seconds <= 0) return 2;

  const auto tone = fixtures::makeSineTone({}, 44100, 2, size_t(seconds) * 44100);
  if (!fixtures::wav::writeFile(dir + "/LONG.WAV", fixtures::wavPcm16(tone, 2, 44100))) {
    std::fprintf(stderr, "talvore_long_media: cannot write %s/LONG.WAV\n", dir.c_str());
    return 1;
  }
  fixtures::AviSpec movie;
  movie.width = 320;
  movie.height = 240;
  movie.fpsNum = 12;
  movie.frames = seconds * 12;
  movie.pattern = true;  // every frame different all over, so that each one costs a whole decode
  movie.audioMs = seconds * 1000;
  if (!fixtures::writeAvi(dir + "/LONG.AVI", movie)) {
    std::fprintf(stderr, "talvore_long_media: cannot write %s/LONG.AVI\n", dir.c_str());
    return 1;
  }
  return 0;
}
