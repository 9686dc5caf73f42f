/*
 * Holds an RGB raster with clipped drawing operations (fills, frames, gradients, discs, rings,
 * triangles, tints, copies and crops) and colour helpers built on `mix` and `hsv`. `encodeBmp`
 * turns an Image into an 8-bit RLE-compressed BMP. `quantize` first reduces the picture to at most
 * 256 palette entries and maps each pixel to an index. `encodeRow` then compresses each row,
 * bottom row first, and the headers and palette are prepended.
 */
#include "image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace demogen {

namespace {

// Rounds to the nearest integer before clamping, so 254.6 becomes 255 and −3 becomes 0.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Packs a colour into 24 bits, red highest, as a map key; `fromKey` unpacks it.
uint32_t key(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
Rgb fromKey(uint32_t k) { return Rgb{uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)}; }

// Writes little-endian values, the byte order of the BMP headers.
void put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Chooses at most 256 colours for the picture and gives every pixel the index of its colour's nearest entry.
void quantize(const Image& img, std::vector<Rgb>& palette, std::vector<uint8_t>& indexes) {
  std::unordered_map<uint32_t, uint32_t> counts;
  for (Rgb c : img.pixels()) ++counts[key(c)];

  std::vector<std::pair<uint32_t, uint32_t>> byCount(counts.begin(), counts.end());
  // Most frequent first; ties by colour, so that the choice never depends on the hash map's order.
  auto frequentFirst = [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; };

  // With 256 colours or fewer, every colour keeps an exact entry and the picture is stored without
  // loss.
  if (byCount.size() <= 256) {
    std::sort(byCount.begin(), byCount.end(), frequentFirst);
    for (const auto& [k, n] : byCount) palette.push_back(fromKey(k));
  } else {
    // The most frequent colours are kept exactly (fills, frames, the steps of a gradient); the rest, mostly the
    // soft edges of letters, share the remaining entries by popularity over 4-bit-per-channel cells, each cell
    // standing for the weighted mean of its colours.
    std::sort(byCount.begin(), byCount.end(), frequentFirst);
    constexpr size_t kExact = 200;
    // Keeps up to 200 of the most frequent colours exactly, stopping at the first colour with
    // fewer than 8 pixels. Because the list is sorted by count, no later colour is more frequent
    // than that one.
    for (size_t i = 0; i < kExact && byCount[i].second >= 8; ++i) palette.push_back(fromKey(byCount[i].first));
    struct Cell { uint64_t r = 0, g = 0, b = 0, n = 0; };
    std::map<uint32_t, Cell> cells;
    // Only the colours not kept exactly go into cells; the loop starts where the exact entries
    // end.
    for (size_t i = palette.size(); i < byCount.size(); ++i) {
      const auto& [k, n] = byCount[i];
      Rgb c = fromKey(k);
      // The cell key is the top 4 bits of each channel, giving 4096 possible cells. For example,
      // (200, 37, 90) falls into cell (12, 2, 5).
      Cell& cell = cells[uint32_t(c.r >> 4) << 8 | uint32_t(c.g >> 4) << 4 | uint32_t(c.b >> 4)];
      cell.r += uint64_t(c.r) * n;
      cell.g += uint64_t(c.g) * n;
      cell.b += uint64_t(c.b) * n;
      cell.n += n;
    }
    std::vector<std::pair<uint32_t, uint32_t>> cellCounts;
    for (const auto& [k, cell] : cells) {
      // The mean is weighted by pixel count and truncated by integer division.
      Rgb mean{uint8_t(cell.r / cell.n), uint8_t(cell.g / cell.n), uint8_t(cell.b / cell.n)};
      cellCounts.emplace_back(key(mean), uint32_t(std::min<uint64_t>(cell.n, UINT32_MAX)));
    }
    std::sort(cellCounts.begin(), cellCounts.end(), frequentFirst);
    for (const auto& [k, n] : cellCounts) {
      if (palette.size() == 256) break;
      // Stops at 256 entries and skips a cell mean that equals an entry already present.
      if (std::find(palette.begin(), palette.end(), fromKey(k)) == palette.end()) palette.push_back(fromKey(k));
    }
  }

  std::unordered_map<uint32_t, uint8_t> nearest;
  nearest.reserve(counts.size());
  // The nearest entry is found once per distinct colour, not per pixel. The distance weights green
  // 4, red 3 and blue 2. Because the comparison is strict, ties go to the lower index, and a
  // colour kept exactly maps to itself at distance 0.
  for (const auto& [k, n] : counts) {
    Rgb c = fromKey(k);
    int best = 0;
    long bestDist = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
      long dr = long(c.r) - palette[i].r, dg = long(c.g) - palette[i].g, db = long(c.b) - palette[i].b;
      long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (bestDist < 0 || d < bestDist) {
        bestDist = d;
        best = int(i);
      }
    }
    nearest[k] = uint8_t(best);
  }
  indexes.resize(img.pixels().size());
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = nearest[key(img.pixels()[i])];
}

// One row in RLE8: runs of three or more equal pixels as (count, index), everything else in absolute runs.
void encodeRow(const uint8_t* row, int w, std::string& out) {
  int i = 0;
  while (i < w) {
    int run = 1;
    while (i + run < w && run < 255 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      out.push_back(char(run));
      out.push_back(char(row[i]));
      i += run;
      continue;
    }
    // Gather pixels up to the start of the next run of three.
    int j = i;
    // For example, the row 5,5,7,8,8,8 is written as an absolute run 0,3,5,5,7 plus a pad byte,
    // then the run 3,8. `j` can step one past 255, so `n` is clamped.
    while (j < w && j - i < 255) {
      int r = 1;
      while (j + r < w && r < 3 && row[j + r] == row[j]) ++r;
      if (r >= 3) break;
      j += r;
    }
    const int n = std::min(j - i, 255);
    if (n >= 3) {
      out.push_back(0);
      out.push_back(char(n));
      out.append(reinterpret_cast<const char*>(row + i), size_t(n));
      if (n % 2) out.push_back(0);
    } else {
      for (int k = 0; k < n; ++k) {
        out.push_back(1);
        out.push_back(char(row[i + k]));
      }
    }
    i += n;
  }
}

}  // namespace

// t = 0 gives a and t = 1 gives b. Values of t outside 0..1 extrapolate, and `clampByte` keeps the
// result in range.
Rgb mix(Rgb a, Rgb b, double t) {
  return Rgb{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t)};
}
Rgb lighter(Rgb c, double t) { return mix(c, Rgb{255, 255, 255}, t); }
Rgb darker(Rgb c, double t) { return mix(c, Rgb{0, 0, 0}, t); }

Rgb hsv(double h, double s, double v) {
  // Wraps any hue, negative ones included, into [0, 360); −30 becomes 330. The sector is
  // int(h/60), and s and v are fractions from 0 to 1.
  h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0);
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (int(h / 60.0)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return Rgb{clampByte((r + m) * 255), clampByte((g + m) * 255), clampByte((b + m) * 255)};
}

// Integer brightness from 0 to 255, with green weighted most and blue least.
int luma(Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// Negative sizes become 0, giving an empty image.
Image::Image(int w, int h, Rgb fill) : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(size_t(w_) * h_, fill) {}

Rgb Image::at(int x, int y) const {
  // Reads outside the image return a default-constructed Rgb instead of failing.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  return px_[size_t(y) * w_ + x];
}

void Image::set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[size_t(y) * w_ + x] = c;
}

// `a` is an alpha from 0 to 255: 0 or less does nothing, 255 or more overwrites, and values
// between mix in proportion.
void Image::blend(int x, int y, Rgb c, int a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
  Rgb& p = px_[size_t(y) * w_ + x];
  p = a >= 255 ? c : mix(p, c, a / 255.0);
}

// Clipped to the image; a rectangle with zero or negative size draws nothing.
void Image::fill(const Rect& r, Rgb c) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.right(), w_), y1 = std::min(r.bottom(), h_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) px_[size_t(y) * w_ + x] = c;
}

void Image::frame(const Rect& r, Rgb c, int thickness) {
  // Draws `thickness` rings inward and stops once a ring would cross the middle of the rectangle,
  // so a thick frame on a small rectangle fills it instead of drawing past it.
  for (int t = 0; t < thickness && 2 * t < std::min(r.w, r.h); ++t) {
    Rect q = r.inset(t);
    fill(Rect{q.x, q.y, q.w, 1}, c);
    fill(Rect{q.x, q.bottom() - 1, q.w, 1}, c);
    fill(Rect{q.x, q.y, 1, q.h}, c);
    fill(Rect{q.right() - 1, q.y, 1, q.h}, c);
  }
}

void Image::verticalGradient(const Rect& r, Rgb top, Rgb bottom) {
  // The first row is exactly `top` and the last exactly `bottom`; a rectangle one row tall gets
  // `top`.
  for (int y = 0; y < r.h; ++y) fill(Rect{r.x, r.y + y, r.w, 1}, mix(top, bottom, r.h > 1 ? double(y) / (r.h - 1) : 0));
}

void Image::disc(int cx, int cy, int radius, Rgb c) {
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x)
      if (x * x + y * y <= radius * radius) set(cx + x, cy + y, c);
}

// Sets pixels whose squared distance lies in (inner², radius²]. With radius 10 and thickness 3,
// that is distances above 7 up to 10.
void Image::ring(int cx, int cy, int radius, int thickness, Rgb c) {
  const int inner = std::max(radius - thickness, 0);
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x) {
      const int d = x * x + y * y;
      if (d <= radius * radius && d > inner * inner) set(cx + x, cy + y, c);
    }
}

void Image::triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgb c) {
  const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  // A twice-signed-area edge test with both windings accepted. Pixels on an edge count as inside,
  // and a degenerate triangle of zero area draws nothing.
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) { return long(bx - ax) * (py - ay) - long(by - ay) * (px - ax); };
  const long area = edge(x0, y0, x1, y1, x2, y2);
  if (area == 0) return;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      long e0 = edge(x0, y0, x1, y1, x, y), e1 = edge(x1, y1, x2, y2, x, y), e2 = edge(x2, y2, x0, y0, x, y);
      if ((area > 0 && e0 >= 0 && e1 >= 0 && e2 >= 0) || (area < 0 && e0 <= 0 && e1 <= 0 && e2 <= 0)) set(x, y, c);
    }
}

void Image::tint(Rgb c, double t) { tint(Rect{0, 0, w_, h_}, c, t); }

void Image::tint(const Rect& r, Rgb c, double t) {
  for (int y = std::max(r.y, 0); y < std::min(r.bottom(), h_); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.right(), w_); ++x) {
      Rgb& p = px_[size_t(y) * w_ + x];
      p = mix(p, c, t);
    }
}

// A plain opaque copy clipped to this image; no blending happens.
void Image::draw(const Image& src, int x, int y) {
  for (int sy = 0; sy < src.h_; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= h_) continue;
    for (int sx = 0; sx < src.w_; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= w_) continue;
      px_[size_t(dy) * w_ + dx] = src.px_[size_t(sy) * src.w_ + sx];
    }
  }
}

// Source pixels that fall outside this image come out as `outside`.
Image Image::crop(const Rect& r, Rgb outside) const {
  Image out(r.w, r.h, outside);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const int sx = r.x + x, sy = r.y + y;
      if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out.px_[size_t(y) * r.w + x] = px_[size_t(sy) * w_ + sx];
    }
  return out;
}

std::string encodeBmp(const Image& img) {
  std::vector<Rgb> palette;
  std::vector<uint8_t> indexes;
  quantize(img, palette, indexes);

  std::string data;
  const int w = img.width(), h = img.height();
  // Rows go bottom-up, the order that a BMP with a positive height expects.
  for (int y = h - 1; y >= 0; --y) {
    encodeRow(indexes.data() + size_t(y) * w, w, data);
    data.push_back(0);  // end of line
    data.push_back(0);
  }
  data.push_back(0);  // end of bitmap
  data.push_back(1);

  const uint32_t paletteBytes = uint32_t(palette.size()) * 4;
  // The pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per
  // palette entry.
  const uint32_t offset = 14 + 40 + paletteBytes;
  std::string out;
  out.reserve(offset + data.size());
  out += "BM";
  put32(out, offset + uint32_t(data.size()));
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, uint32_t(w));
  put32(out, uint32_t(h));
  put16(out, 1);
  put16(out, 8);
  put32(out, 1);  // BI_RLE8
  put32(out, uint32_t(data.size()));
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, uint32_t(palette.size()));
  put32(out, 0);
  // Palette entries are stored blue, green, red, then a zero byte.
  for (Rgb c : palette) {
    out.push_back(char(c.b));
    out.push_back(char(c.g));
    out.push_back(char(c.r));
    out.push_back(0);
  }
  out += data;
  return out;
}

}  // namespace demogen
