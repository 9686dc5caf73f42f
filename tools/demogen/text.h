// Text drawn into pictures with SDL_ttf and the Liberation fonts.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "image.h"

typedef struct _TTF_Font TTF_Font;

namespace demogen {

enum class Face { Sans, SansBold, Serif, SerifBold, SerifItalic };

enum class Align { Left, Centre, Right };

// Not thread-safe: every text is drawn on the generator's main thread.
class Typesetter {
 public:
  // Looks for the fonts in `fontDir`. Without them every drawing call draws nothing, and ok() is false.
  explicit Typesetter(std::string fontDir);
  ~Typesetter();
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;

  bool ok() const { return ok_; }

  // Width in pixels of one line of text.
  int width(const std::string& text, Face face, int size);

  // Draws `text` into `box`, wrapped at word boundaries ('\n' breaks a line), centred vertically and aligned
  // horizontally. The size shrinks from `size` towards `minSize` until the text fits; what still does not fit is
  // clipped. Returns the size used.
  int box(Image& img, const Rect& box, const std::string& text, Rgb colour, Face face, int size,
          Align align = Align::Centre, int minSize = 7);

  // One line with its top left corner at (x, y).
  void line(Image& img, int x, int y, const std::string& text, Rgb colour, Face face, int size);

 private:
  TTF_Font* font(Face face, int size);
  std::string fontDir_;
  bool ok_ = false;
  std::map<std::pair<Face, int>, TTF_Font*> fonts_;
};

}  // namespace demogen
