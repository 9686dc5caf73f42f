// Renders label text into pictures, with SDL_ttf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/media/picture.h"

namespace pf {

struct TextStyle {
  std::string font = "Times New Roman";  // mapped to a metric-compatible font installed here
  int size = 12;                          // pixel size = point size at 72 dpi
  Color color{255, 255, 255};
  int align = 1;                          // 0 left, 1 centred, 2 right
  bool multiline = true;
  bool bold = false, italic = false, underline = false;
};

// Draws `text` (bytes: UTF-8 where valid, Mac Roman otherwise) into a w by h picture with a transparent
// background. A carriage return (or CR LF, or LF) breaks the line; multiline text wraps at spaces to w (a word
// wider than w is broken between characters); single-line text draws its first line only, unwrapped. Lines
// stand from the top, one font line skip apart, each aligned on its own; what does not fit is clipped.
//
// Fonts: "Times New Roman" (any case) and unknown names use Liberation Serif, "Arial" and "Helvetica" Liberation
// Sans, "Courier" Liberation Mono; DejaVu stands in where Liberation is missing; with no font at all the picture
// stays empty. Pictures hold no partial alpha, so glyphs are drawn without anti-aliasing (monochrome rendering
// and hinting): every pixel is the text colour or transparent.
//
// Work is in proportion to what the picture can show, not to the length of the text: lines below the picture
// are not laid out, and no line holds more than a few bytes per pixel of its width (only zero-width characters
// come near that; a single-line label draws at most that much of its first line).
//
// Results are cached (the 256 most recent, and no more than 32 MiB of texts and pixels in all): the picture
// returned is shared and must not be drawn into. nil for a size of zero or less, or above 4096, in either
// direction.
PicturePtr renderText(const std::string& text, const TextStyle& style, int w, int h);

// How many bytes of text have been measured and drawn since the program started: the work of layout.
uint64_t textLayoutBytes();
// What the cache of rendered texts holds now, in bytes.
size_t textCacheBytes();

}  // namespace pf
