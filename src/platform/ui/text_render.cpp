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
#include <atomic>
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
constexpr size_t kCacheBytes = size_t(32) << 20;  // texts and pixels held by the cache, at most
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
  size_t bytes = 0;  // what the entries of lru hold: their keys (twice: the index has a copy) and pixels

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

// Bytes of text measured and drawn so far: the work of layout, which tests and benchmarks read.
std::atomic<uint64_t> gLayoutBytes{0};

int textWidth(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  gLayoutBytes.fetch_add(s.size(), std::memory_order_relaxed);
  int w = 0, h = 0;
  return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
}

size_t utf8Len(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The most bytes one line of a picture `w` pixels wide holds. No glyph of a real font is narrower than a pixel,
// so only text of zero-width characters reaches it; it keeps the cost of a line in proportion to the picture.
size_t maxLineBytes(int w) { return 256 + 8 * size_t(std::max(w, 0)); }

// The paragraph of `text` that starts at `pos`, up to the next CR LF, CR or LF; `pos` moves past that break, and
// `more` turns false at the last paragraph (text that ends in a break ends in an empty paragraph). Tabs show as
// spaces; other control characters are dropped.
std::string nextParagraph(const std::string& text, size_t& pos, bool& more) {
  std::string out;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      return out;
    }
    if (c == '\t')
      out += ' ';
    else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
      out += c;
  }
  more = false;
  return out;
}

// The largest k in [0, hi] for which fits(k) holds, where fits holds up to some k and fails beyond it (fits(0)
// is taken to hold). Gallops up from 0 and then halves, so a line of n pieces costs about 2 log n measures.
template <class Fits>
size_t longestFitting(size_t hi, Fits fits) {
  size_t good = 0, bad = hi + 1, step = 1;
  while (good + step < bad) {
    if (!fits(good + step)) {
      bad = good + step;
      break;
    }
    good += step;
    step *= 2;
  }
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return good;
}

// Greedy word wrap at spaces: a line takes words while they fit, and a word wider than the line is broken
// between characters, as many as fit and at least one. The space at which a line breaks is not drawn, nor an
// empty word (a second space) right after it. Widths grow as text is added, so the words (or characters) that fit
// are found by a search rather than one at a time, and no line is measured beyond maxLineBytes.
//
// Stops once `lines` holds `maxLines`: what lies below the picture is never laid out, and a paragraph of a
// million characters costs little more than one that fills the picture.
void wrapParagraph(TTF_Font* f, const std::string& para, int w, size_t maxLines, std::vector<std::string>& lines) {
  const size_t cap = maxLineBytes(w);
  const size_t before = lines.size();
  std::string line;
  bool fresh = true;  // nothing placed on this line yet
  size_t pos = 0;     // where the next word starts
  bool wordsLeft = true;
  auto wordEnd = [&](size_t from) {
    const size_t sp = para.find(' ', from);
    return sp == std::string::npos ? para.size() : sp;
  };
  auto skipWord = [&](size_t end) {
    if (end >= para.size())
      wordsLeft = false;
    else
      pos = end + 1;
  };
  while (wordsLeft) {
    if (lines.size() >= maxLines) return;
    if (!fresh) {
      // Join the words that fit to the line. ends[k] is where the word k places after `pos` ends, found as the
      // search asks for it.
      std::vector<size_t> ends;
      auto fits = [&](size_t m) {
        while (ends.size() < m) {
          if (!ends.empty() && ends.back() >= para.size()) return false;  // fewer than m words are left
          const size_t from = ends.empty() ? pos : ends.back() + 1;
          if (line.size() + 1 + (from - pos) > cap) return false;
          ends.push_back(wordEnd(from));
        }
        const size_t end = ends[m - 1];
        if (line.size() + 1 + (end - pos) > cap) return false;
        return textWidth(f, line + " " + para.substr(pos, end - pos)) <= w;
      };
      const size_t m = longestFitting(cap, fits);
      if (m > 0) {
        const size_t end = ends[m - 1];
        line += ' ';
        line.append(para, pos, end - pos);
        skipWord(end);
        if (!wordsLeft) break;
      }
      lines.push_back(std::move(line));
      line.clear();
      fresh = true;
      if (lines.size() >= maxLines) return;
      const size_t end = wordEnd(pos);
      if (end == pos) {  // an empty word where the line broke
        skipWord(end);
        continue;
      }
    }
    // A word at the start of a line. The part not placed yet starts at `at`.
    const size_t end = wordEnd(pos);
    size_t at = pos;
    for (;;) {
      const size_t rest = end - at;
      if (rest <= cap && textWidth(f, para.substr(at, rest)) <= w) break;
      // Break it: as many whole characters as fit, at least one.
      std::vector<size_t> cuts;  // cuts[k - 1]: the end of the k-th character from `at`
      for (size_t c = at; c < end && c - at < cap;) {
        c = std::min(end, c + utf8Len(static_cast<unsigned char>(para[c])));
        if (c - at > cap) break;
        cuts.push_back(c);
      }
      const size_t k = longestFitting(cuts.size(), [&](size_t n) {
        return n == 1 || textWidth(f, para.substr(at, cuts[n - 1] - at)) <= w;
      });
      const size_t cut = cuts[std::max<size_t>(k, 1) - 1];
      lines.push_back(para.substr(at, cut - at));
      if (lines.size() >= maxLines) return;
      at = cut;
    }
    line = para.substr(at, end - at);
    fresh = false;
    skipWord(end);
  }
  if (!fresh || lines.size() == before) lines.push_back(line);
}

// Draws one line into the picture, `y` pixels from the top, aligned in the picture's width.
void drawLine(TTF_Font* f, const std::string& line, Color color, Picture& pic, int align, int y) {
  if (line.empty()) return;
  gLayoutBytes.fetch_add(line.size(), std::memory_order_relaxed);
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
  const std::string shown = displayText(text);
  std::vector<std::string> lines;
  const int skip = std::max(1, TTF_FontLineSkip(f));
  size_t pos = 0;
  bool more = true;
  if (style.multiline) {
    const size_t maxLines = size_t((h + skip - 1) / skip);  // the lines that start inside the picture
    while (more && lines.size() < maxLines) wrapParagraph(f, nextParagraph(shown, pos, more), w, maxLines, lines);
  } else {
    // One line, unwrapped; of an endless one, no more than a line can hold.
    std::string first = nextParagraph(shown, pos, more);
    if (const size_t cap = maxLineBytes(w); first.size() > cap) {
      size_t cut = 0;
      while (cut < first.size()) {
        const size_t next = cut + utf8Len(static_cast<unsigned char>(first[cut]));
        if (next > cap) break;
        cut = next;
      }
      first.resize(cut);
    }
    lines.push_back(std::move(first));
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

size_t entryBytes(const std::string& key, const PicturePtr& pic) {
  return 2 * key.size() + size_t(pic->Width()) * size_t(pic->Height()) * sizeof(uint32_t);
}

}  // namespace

PicturePtr renderText(const std::string& text, const TextStyle& style, int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return nullptr;
  Renderer& r = renderer();
  std::lock_guard lock(r.mu);
  std::string key = cacheKey(text, style, w, h);
  if (auto it = r.index.find(key); it != r.index.end()) {
    r.lru.splice(r.lru.begin(), r.lru, it->second);
    return it->second->second;
  }
  PicturePtr pic = render(text, style, w, h);
  const size_t cost = entryBytes(key, pic);
  if (cost > kCacheBytes) return pic;  // larger than the whole cache: not kept
  r.lru.emplace_front(std::move(key), pic);
  r.index[r.lru.front().first] = r.lru.begin();
  r.bytes += cost;
  while (r.lru.size() > kCacheEntries || r.bytes > kCacheBytes) {
    r.bytes -= entryBytes(r.lru.back().first, r.lru.back().second);
    r.index.erase(r.lru.back().first);
    r.lru.pop_back();
  }
  return pic;
}

uint64_t textLayoutBytes() { return gLayoutBytes.load(std::memory_order_relaxed); }

size_t textCacheBytes() {
  Renderer& r = renderer();
  std::lock_guard lock(r.mu);
  return r.bytes;
}

}  // namespace pf
