/*
 * Lays out and draws text into Image pictures with SDL_ttf. The constructor starts SDL_ttf only
 * when the regular sans and serif font files exist; font() then opens each face and size on first
 * use and caches it until destruction. line() renders the text in white and uses only its alpha
 * channel as coverage when blending the requested colour into the picture. box() wraps the text at
 * word boundaries and shrinks the size until the lines fit. It then draws them through a scratch
 * copy of the rectangle, so nothing lands outside it.
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace demogen {

namespace {

const char* fileOf(Face face) {
  switch (face) {
    case Face::Sans: return "LiberationSans-Regular.ttf";
    case Face::SansBold: return "LiberationSans-Bold.ttf";
    case Face::Serif: return "LiberationSerif-Regular.ttf";
    case Face::SerifBold: return "LiberationSerif-Bold.ttf";
    case Face::SerifItalic: return "LiberationSerif-Italic.ttf";
  }
  // Reached only for a value outside the listed faces.
  return "LiberationSans-Regular.ttf";
}

bool isFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> words(const std::string& paragraph) {
  std::vector<std::string> out;
  std::istringstream in(paragraph);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

Typesetter::Typesetter(std::string fontDir) : fontDir_(std::move(fontDir)) {
  // Only the two regular faces are checked; a missing bold or italic file just makes font() return
  // null for that face.
  if (!isFile(fontDir_ + "/" + fileOf(Face::Sans)) || !isFile(fontDir_ + "/" + fileOf(Face::Serif))) return;
  ok_ = TTF_Init() == 0;
}

Typesetter::~Typesetter() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  // Fonts are closed first, and TTF_Quit runs only when TTF_Init succeeded.
  if (ok_) TTF_Quit();
}

TTF_Font* Typesetter::font(Face face, int size) {
  if (!ok_) return nullptr;
  auto it = fonts_.find({face, size});
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((fontDir_ + "/" + fileOf(face)).c_str(), size);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A failed open is cached as null too, so a missing file is not reopened on every call.
  fonts_[{face, size}] = f;
  return f;
}

int Typesetter::width(const std::string& text, Face face, int size) {
  TTF_Font* f = font(face, size);
  int w = 0, h = 0;
  // Empty text, a missing font or a failed measurement all give width 0.
  if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

void Typesetter::line(Image& img, int x, int y, const std::string& text, Rgb colour, Face face, int size) {
  TTF_Font* f = font(face, size);
  if (!f || text.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return;
  // In ARGB8888 the alpha sits in the top byte whatever format SDL_ttf returned, which is what
  // row[sx] >> 24 reads.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return;
  SDL_LockSurface(argb);
  for (int sy = 0; sy < argb->h; ++sy) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + sy * argb->pitch);
    for (int sx = 0; sx < argb->w; ++sx) img.blend(x + sx, y + sy, colour, int(row[sx] >> 24));
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

int Typesetter::box(Image& img, const Rect& r, const std::string& text, Rgb colour, Face face, int size, Align align,
                    int minSize) {
  if (!ok_ || text.empty() || r.w <= 0 || r.h <= 0) return size;
  std::vector<std::string> lines;
  int used = size;
  // When minSize exceeds size, only size is tried. When no size fits, the loop ends at the
  // smallest size, and its lines are drawn and clipped.
  for (int s = size; s >= std::min(minSize, size); --s) {
    used = s;
    lines.clear();
    bool fits = true;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph, '\n');) {
      std::string current;
      for (const std::string& w : words(paragraph)) {
        std::string candidate = current.empty() ? w : current + " " + w;
        // A word is always put on an empty line even when it alone is too wide; the width check
        // below then rejects that size.
        if (width(candidate, face, s) <= r.w || current.empty()) {
          current = candidate;
        } else {
          lines.push_back(current);
          current = w;
        }
      }
      // An empty paragraph still pushes an empty line, so a blank line keeps its height.
      lines.push_back(current);
    }
    TTF_Font* f = font(face, s);
    const int lineHeight = f ? TTF_FontLineSkip(f) : s;
    for (const std::string& l : lines)
      if (width(l, face, s) > r.w) fits = false;
    // A quarter of a line of overflow is allowed: with a 20-pixel line skip and a 76-pixel box, 4
    // lines (80) fit because 80 ≤ 81.
    if (int(lines.size()) * lineHeight > r.h + lineHeight / 4) fits = false;
    if (fits) break;
  }
  TTF_Font* f = font(face, used);
  if (!f) return used;
  const int lineHeight = TTF_FontLineSkip(f);
  const int total = int(lines.size()) * lineHeight;
  // Centred vertically; a block taller than the box starts above it and loses the overflow to
  // clipping.
  int y = r.y + (r.h - total) / 2;
  // Clip to the box: draw into a scratch picture of the box and copy the covered pixels.
  Image scratch = img.crop(r);
  for (const std::string& l : lines) {
    const int w = width(l, face, used);
    // A line wider than the box gets a negative x under right or centre alignment and is clipped
    // on the sides.
    int x = align == Align::Left ? 0 : align == Align::Right ? r.w - w : (r.w - w) / 2;
    // The scratch picture's origin is the box corner, so y is made relative to r.y while x is
    // already relative.
    line(scratch, x, y - r.y, l, colour, face, used);
    y += lineHeight;
  }
  img.draw(scratch, r.x, r.y);
  return used;
}

}  // namespace demogen
