// Label text rendered with SDL_ttf into pictures.
//
// Pictures hold only opaque or transparent pixels, so glyphs are rendered without anti-aliasing: FreeType's
// monochrome rasteriser with hinting for monochrome output, which keeps every stroke at least one pixel wide and
// the spacing even at the small sizes of the labels. (Anti-aliased glyphs cut at half coverage lose thin strokes:
// a serif "r" at 13 pixels turns into an "I".) The labels then sit cleanly on whatever canvas lies beneath.
#include "platform/ui/text_render.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/strings.h"

namespace pf {

namespace {

constexpr size_t kCacheEntries = 256;
constexpr uint8_t kOpaque = 128;  // the solid rendering gives alpha 0 or 255 once converted

enum class Family { Serif, Sans, Mono };

Family familyOf(const std::string& name) {
  std::string n;
  for (char c : name)
    n += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const size_t b = n.find_first_not_of(' '), e = n.find_last_not_of(' ');
  n = b == std::string::npos ? std::string() : n.substr(b, e - b + 1);
  if (n == "arial" || n == "helvetica" || n == "geneva" || n == "liberation sans") return Family::Sans;
  if (n == "courier" || n == "courier new" || n == "monaco" || n == "liberation mono") return Family::Mono;
  return Family::Serif;  // "Times New Roman", "Times" and every name we do not know
}

bool isFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A font file and the styles SDL_ttf must synthesise because the file lacks them.
struct FontChoice {
  std::string file;
  int style = TTF_STYLE_NORMAL;
};

std::string liberationName(Family f, bool bold, bool italic) {
  const char* fam = f == Family::Sans ? "Sans" : f == Family::Mono ? "Mono" : "Serif";
  const char* sty = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return std::string("Liberation") + fam + "-" + sty + ".ttf";
}

std::string dejaVuName(Family f, bool bold, bool italic) {
  const char* fam = f == Family::Sans ? "DejaVuSans" : f == Family::Mono ? "DejaVuSansMono" : "DejaVuSerif";
  const char* slant = f == Family::Serif ? "Italic" : "Oblique";
  std::string sty = bold && italic ? std::string("-Bold") + slant : bold ? "-Bold" : italic ? std::string("-") + slant : "";
  return std::string(fam) + sty + ".ttf";
}

// Liberation first (its faces have the metrics of the fonts the labels name), then DejaVu; the styled face if
// it is installed, else the regular face with the style synthesised; else any face at all.
std::optional<FontChoice> chooseFont(const std::string& name, bool bold, bool italic) {
  static const char* const kLiberationDirs[] = {"/usr/share/fonts/truetype/liberation/",
                                                "/usr/share/fonts/truetype/liberation2/"};
  static const char* const kDejaVuDirs[] = {"/usr/share/fonts/truetype/dejavu/"};
  const Family fam = familyOf(name);
  auto find = [&](Family f, bool b, bool i) -> std::optional<std::string> {
    for (const char* dir : kLiberationDirs)
      if (std::string p = dir + liberationName(f, b, i); isFile(p)) return p;
    for (const char* dir : kDejaVuDirs)
      if (std::string p = dir + dejaVuName(f, b, i); isFile(p)) return p;
    return std::nullopt;
  };
  if (auto p = find(fam, bold, italic)) return FontChoice{*p, TTF_STYLE_NORMAL};
  const int synth = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  if (auto p = find(fam, false, false)) return FontChoice{*p, synth};
  for (Family f : {Family::Serif, Family::Sans, Family::Mono})
    if (auto p = find(f, false, false)) return FontChoice{*p, synth};
  return std::nullopt;
}

// Everything the renderer keeps: fonts by (file, size, style) and the recent results. It is made once and
// never destroyed, so that no font is closed after SDL_ttf has shut down at exit.
struct Renderer {
  std::mutex mu;
  bool initTried = false, initOk = false;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
  std::list<std::pair<std::string, PicturePtr>> lru;  // most recent first
  std::unordered_map<std::string, std::list<std::pair<std::string, PicturePtr>>::iterator> index;

  bool init() {
    if (!initTried) {
      initTried = true;
      initOk = TTF_WasInit() > 0 || TTF_Init() == 0;
    }
    return initOk;
  }

  TTF_Font* font(const TextStyle& st) {
    if (!init()) return nullptr;
    const auto choice = chooseFont(st.font, st.bold, st.italic);
    if (!choice) return nullptr;
    const int size = st.size <= 0 ? 12 : std::min(st.size, 512);
    const int style = choice->style | (st.underline ? TTF_STYLE_UNDERLINE : 0);
    const auto key = std::make_tuple(choice->file, size, style);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontDPI(choice->file.c_str(), size, 72, 72);
    if (f) {
      TTF_SetFontStyle(f, style);
      TTF_SetFontHinting(f, TTF_HINTING_MONO);
    }
    fonts[key] = f;  // a font that fails to open is remembered as missing
    return f;
  }
};

Renderer& renderer() {
  static Renderer* r = new Renderer;
  return *r;
}

int textWidth(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
}

size_t utf8Len(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Cuts the text into paragraphs at CR LF, CR and LF. Tabs show as spaces; other control characters are dropped.
std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else if (c == '\t') {
      out.back() += ' ';
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      out.back() += c;
    }
  }
  return out;
}

// Greedy word wrap at spaces; a word wider than the line is broken between characters. The space at which a
// line breaks is not drawn. Stops once `lines` holds `maxLines`: what lies below the picture is never drawn, and
// a paragraph of a million characters is then no slower than one that fills the picture.
void wrapParagraph(TTF_Font* f, const std::string& para, int w, size_t maxLines, std::vector<std::string>& lines) {
  std::vector<std::string> words;
  size_t from = 0;
  for (;;) {
    const size_t sp = para.find(' ', from);
    words.push_back(para.substr(from, sp == std::string::npos ? std::string::npos : sp - from));
    if (sp == std::string::npos) break;
    from = sp + 1;
  }
  const size_t before = lines.size();
  std::string line;
  bool fresh = true;  // nothing placed on this line yet
  for (const std::string& word : words) {
    if (lines.size() >= maxLines) return;
    if (!fresh) {
      std::string joined = line + " " + word;
      if (textWidth(f, joined) <= w) {
        line = std::move(joined);
        continue;
      }
      lines.push_back(line);
      line.clear();
      fresh = true;
      if (word.empty()) continue;
    }
    // The part of the word not placed yet starts at `at`. A long rest is not measured whole: only its prefixes up
    // to one line wide are.
    constexpr size_t kMeasureWhole = 1024;
    size_t at = 0;
    while (word.size() - at > kMeasureWhole || textWidth(f, word.substr(at)) > w) {
      // Take as many whole characters as fit, at least one.
      size_t cut = at + utf8Len(static_cast<unsigned char>(word[at]));
      while (cut < word.size()) {
        const size_t next = cut + utf8Len(static_cast<unsigned char>(word[cut]));
        if (next > word.size() || textWidth(f, word.substr(at, next - at)) > w) break;
        cut = next;
      }
      cut = std::min(cut, word.size());
      if (cut == word.size() && word.size() - at > kMeasureWhole) break;  // a long rest that fits after all
      lines.push_back(word.substr(at, cut - at));
      if (lines.size() >= maxLines) return;
      at = cut;
    }
    line = word.substr(at);
    fresh = false;
  }
  if (!fresh || lines.size() == before) lines.push_back(line);
}

// Draws one line into the picture, `y` pixels from the top, aligned in the picture's width.
void drawLine(TTF_Font* f, const std::string& line, Color color, Picture& pic, int align, int y) {
  if (line.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Solid(f, line.c_str(), SDL_Color{color.r, color.g, color.b, 255});
  if (!s) return;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = conv;
    if (!s) return;
  }
  const int w = pic.Width(), h = pic.Height();
  const int x = align == 2 ? w - s->w : align == 1 ? (w - s->w) / 2 : 0;
  const uint32_t ink = argb(color);
  if (SDL_LockSurface(s) == 0) {
    for (int sy = std::max(0, -y); sy < s->h && y + sy < h; ++sy) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
      uint32_t* out = pic.pixels() + size_t(y + sy) * size_t(w);
      for (int sx = std::max(0, -x); sx < s->w && x + sx < w; ++sx)
        if ((row[sx] >> 24) >= kOpaque) out[x + sx] = ink;
    }
    SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
}

PicturePtr render(const std::string& text, const TextStyle& style, int w, int h) {
  auto pic = std::make_shared<Picture>(w, h, 32, kTransparent);
  TTF_Font* f = renderer().font(style);
  if (!f) return pic;  // no font installed: the label shows nothing
  const std::vector<std::string> paras = paragraphs(displayText(text));
  std::vector<std::string> lines;
  const int skip = std::max(1, TTF_FontLineSkip(f));
  if (style.multiline) {
    const size_t maxLines = size_t((h + skip - 1) / skip);  // the lines that start inside the picture
    for (const std::string& p : paras) {
      if (lines.size() >= maxLines) break;
      wrapParagraph(f, p, w, maxLines, lines);
    }
  } else {
    lines.push_back(paras.front());
  }
  for (size_t i = 0; i < lines.size() && int64_t(i) * skip < h; ++i)
    drawLine(f, lines[i], style.color, *pic, style.align, int(i) * skip);
  pic->touch();
  return pic;
}

std::string cacheKey(const std::string& text, const TextStyle& s, int w, int h) {
  std::string key = text;
  key += '\0';
  key += s.font;
  key += '\0';
  for (int v : {s.size, int(s.color.r), int(s.color.g), int(s.color.b), s.align, int(s.multiline), int(s.bold),
                int(s.italic), int(s.underline), w, h}) {
    key += std::to_string(v);
    key += ',';
  }
  return key;
}

}  // namespace

PicturePtr renderText(const std::string& text, const TextStyle& style, int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return nullptr;
  Renderer& r = renderer();
  std::lock_guard lock(r.mu);
  const std::string key = cacheKey(text, style, w, h);
  if (auto it = r.index.find(key); it != r.index.end()) {
    r.lru.splice(r.lru.begin(), r.lru, it->second);
    return it->second->second;
  }
  PicturePtr pic = render(text, style, w, h);
  r.lru.emplace_front(key, pic);
  r.index[key] = r.lru.begin();
  if (r.lru.size() > kCacheEntries) {
    r.index.erase(r.lru.back().first);
    r.lru.pop_back();
  }
  return pic;
}

}  // namespace pf
