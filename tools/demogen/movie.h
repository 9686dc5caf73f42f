// Short videos: MPEG-4 pictures and 16-bit PCM sound in an AVI file, written with FFmpeg.
#pragma once

#include <functional>
#include <string>

#include "image.h"
#include "sound.h"

namespace demogen {

struct MovieSpec {
  int width = 160, height = 120;
  int fps = 12;
  int frames = 30;
  // Draws frame `n` (0-based) into a picture of width by height. Called from the encoding thread: it must not
  // draw text (the typesetter is not thread-safe); text goes into pictures prepared beforehand.
  std::function<void(int n, Image& frame)> draw;
  Pcm sound;  // mono; empty for a silent video
};

// Writes the video to `path`. Byte for byte the same output for the same spec: FFmpeg runs bit-exact, on one
// thread, at a fixed quantiser. Returns false on any failure (the partial file is left for the caller).
bool writeAvi(const std::string& path, const MovieSpec& spec);

}  // namespace demogen
