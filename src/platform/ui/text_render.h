// Renders label text into pictures, with SDL_ttf.
#pragma once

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
// background. A carriage return (or CR LF, or LF) breaks the line; multiline text wraps at word boundaries to w;
// what does not fit is clipped. Results are cached.
PicturePtr renderText(const std::string& text, const TextStyle& style, int w, int h);

}  // namespace pf
