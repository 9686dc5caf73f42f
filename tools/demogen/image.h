// Pictures in memory: a plain RGB raster with the few drawing operations the demo artwork needs, and the
// encoder that writes one as an 8-bit BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demogen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  Rect inset(int d) const { return Rect{x + d, y + d, w - 2 * d, h - 2 * d}; }
  Rect moved(int dx, int dy) const { return Rect{x + dx, y + dy, w, h}; }
};

// t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black
// A colour from hue (0..360), saturation and value (0..1).
Rgb hsv(double h, double s, double v);
// Perceived brightness, 0..255.
int luma(Rgb c);

class Image {
 public:
  Image() = default;
  Image(int w, int h, Rgb fill = {255, 255, 255});

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }

  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb c);
  // Blends c over the pixel with coverage a (0..255).
  void blend(int x, int y, Rgb c, int a);

  void fill(const Rect& r, Rgb c);
  // A frame of `thickness` pixels drawn inside r.
  void frame(const Rect& r, Rgb c, int thickness = 1);
  void verticalGradient(const Rect& r, Rgb top, Rgb bottom);
  void disc(int cx, int cy, int radius, Rgb c);
  void ring(int cx, int cy, int radius, int thickness, Rgb c);
  // A filled triangle (used for arrows and play symbols).
  void triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgb c);
  // Every pixel moved towards c by t.
  void tint(Rgb c, double t);
  void tint(const Rect& r, Rgb c, double t);

  // Copies src with its top left corner at (x, y), clipped.
  void draw(const Image& src, int x, int y);
  // The rectangle r of this picture; pixels outside it come out as `outside`.
  Image crop(const Rect& r, Rgb outside = {255, 255, 255}) const;

  const std::vector<Rgb>& pixels() const { return px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgb> px_;
};

// The picture as a BMP file: 8 bits per pixel with a palette of at most 256 colours, RLE8-compressed, bottom-up.
// Pictures with more colours are reduced to 256 by popularity, each colour taking its nearest palette entry.
std::string encodeBmp(const Image& img);

}  // namespace demogen
