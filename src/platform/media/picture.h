// Pictures and the drawing context that draws into them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/media/live_count.h"

namespace pf {

// A colour as the course names it: red, green and blue, 0 to 255 each.
struct Color {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color RGB(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return Color{c(r), c(g), c(b)};
}

// Pixels are 0xAARRGGBB. Alpha is either 0 (nothing drawn here) or 255.
constexpr uint32_t kTransparent = 0x00000000u;
constexpr uint32_t argb(Color c) { return 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

class Picture;

// Draws into a rectangle of pixels. Coordinates are relative to the target's top left corner; everything is
// clipped to the target.
class Graphics {
 public:
  Graphics(Picture& target);

  Color ForeColor{0, 0, 0};

  int Width() const;
  int Height() const;

  // Draws the whole picture at its own size with its top left corner at (x, y).
  void DrawPicture(const Picture* pic, int x, int y);
  // Draws the source rectangle (sx, sy, sw, sh) of the picture scaled into the destination rectangle
  // (x, y, w, h); each axis is scaled on its own. Both rectangles are clipped to their pictures.
  //
  // Scaling is nearest neighbour: destination column x + i shows source column sx + floor(i * sw / w), and the
  // same for rows, so the first destination pixel always shows the first source pixel. The mapping is fixed by
  // the whole rectangles; clipping only drops pixels: a destination pixel outside the target, or whose source
  // pixel lies outside the source picture, is left alone. A rectangle of zero or negative size draws nothing.
  // Source pixels with alpha 0 are skipped, so what lies beneath shows through. Pixels are reduced to the
  // target's depth. A picture may be drawn into itself.
  void DrawPicture(const Picture* pic, int x, int y, int w, int h, int sx, int sy, int sw, int sh);
  void DrawPicture(const std::shared_ptr<Picture>& pic, int x, int y) { DrawPicture(pic.get(), x, y); }
  void DrawPicture(const std::shared_ptr<Picture>& pic, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    DrawPicture(pic.get(), x, y, w, h, sx, sy, sw, sh);
  }
  // Fills the rectangle with ForeColor (reduced to the target's depth), clipped to the target.
  void FillRect(int x, int y, int w, int h);

 private:
  Picture* target_;
};

class Picture {
 public:
  // A picture of w by h pixels filled with `fill`. Depth 16 keeps 5 bits per channel, as such a picture did on
  // the original platform; any other depth keeps 8.
  Picture(int w, int h, int depth = 32, uint32_t fill = 0xFFFFFFFFu);
  // A picture of w by h pixels whose pixels are left as the allocator gives them, for a decoder that writes
  // every one of them before anyone reads it (filling them first would only be overwritten).
  struct Unfilled {};
  Picture(int w, int h, int depth, Unfilled);
  // A picture of w by h pixels at depth 32 whose pixels `decode` writes, every one of them, from `source` the
  // first time anyone reads or writes them. The picture keeps `source` until then.
  using Decoder = void (*)(std::span<const uint8_t> source, Picture& into);
  using Source = std::shared_ptr<const std::vector<uint8_t>>;
  Picture(int w, int h, Decoder decode, Source source);
  // A copy has its own drawing context, bound to the copy. Assigning copies size, depth and pixels and counts as
  // a change; the drawing context stays bound to this picture.
  Picture(const Picture& other);
  Picture& operator=(const Picture& other);
  ~Picture();

  int Width() const { return w_; }
  int Height() const { return h_; }
  int Depth() const { return depth_; }

  uint32_t* pixels() {
    settle();
    return px_.get();
  }
  const uint32_t* pixels() const {
    settle();
    return px_.get();
  }
  // Unchecked: (x, y) must lie inside the picture.
  uint32_t pixel(int x, int y) const { return pixels()[size_t(y) * w_ + x]; }
  // Whether the pixels are still to be decoded (nobody has looked at them yet).
  bool undecoded() const { return decode_ != nullptr; }
  // Writes a pixel reduced to the picture's depth; a point outside the picture is ignored.
  void setPixel(int x, int y, uint32_t v);

  // The pixel as this picture stores it: at depth 16 each colour channel keeps its top 5 bits, which are
  // repeated into the low bits to give 8 again (so 0xFF stays 0xFF and 0x00 stays 0x00). Alpha is kept.
  uint32_t reduce(uint32_t v) const;

  // The drawing context of the picture (`Picture.Graphics`).
  Graphics& graphics() { return g_; }

  // Bumped on every change, so that whoever shows the picture knows to draw it again.
  uint64_t version() const { return version_; }
  void touch() { ++version_; }

  // Makes every pixel transparent (a retained drawing layer starts so).
  void clear(uint32_t v = kTransparent);

 private:
  size_t count() const { return size_t(w_) * size_t(h_); }
  void settle() const {
    if (decode_) decodeNow();
  }
  void decodeNow() const;
  // Brings the memory figures up to date with what this picture holds now.
  void recount() const;

  int w_, h_, depth_;
  // Decoded on first use: the pixels are made, and the source dropped, by the first look at them, which may be
  // through a const picture.
  struct FreePixels {
    size_t bytes;  // 0: from the heap
    void operator()(uint32_t* p) const;
  };
  using Pixels = std::unique_ptr<uint32_t[], FreePixels>;
  // Pixels left as they come, for `n` pixels.
  static Pixels allocate(size_t n);
  mutable Pixels px_;
  mutable Decoder decode_ = nullptr;
  mutable Source source_;
  mutable int64_t countedPixels_ = 0, countedFile_ = 0;
  Graphics g_;
  uint64_t version_ = 0;
  LiveCount<Picture> live_;
};

using PicturePtr = std::shared_ptr<Picture>;

// The bytes that every picture alive holds: decoded pixels, and files kept until their pictures are decoded.
int64_t picturePixelBytes();
int64_t pictureFileBytes();

// The largest width or height a picture may have.
constexpr int kMaxPictureSide = 4096;

// `NewPicture`: a white picture; nil for a size of zero or less or above 4096 in either direction.
PicturePtr NewPicture(int w, int h, int depth);

// Decodes a Windows BMP file: 1, 4 and 8 bits with a palette (also RLE4 and RLE8), 16 bits (555 and bit fields),
// 24 and 32 bits, bottom-up and top-down. Returns nil for anything it cannot read whole, a picture over
// 4096 by 4096, or an RLE picture of over a million pixels with less than a byte of stream per 128 of them (a
// file that small cannot hold such a picture). Never throws.
PicturePtr decodeBmp(std::span<const uint8_t> bytes);
// The same file, checked whole as decodeBmp checks it (nil exactly when decodeBmp gives nil), but its pixels are
// decoded only when they are first read or written; until then the picture keeps the file's bytes. Never throws.
PicturePtr openBmp(std::vector<uint8_t> bytes);
// The same with bytes that others may share, as a catalogue that keeps a file to open it again does.
PicturePtr openBmp(std::shared_ptr<const std::vector<uint8_t>> bytes);

// The main screen's colour depth in bits (`Screen.Depth`).
int ScreenDepth();

}  // namespace pf
