/*
 * Draws pictures and outlines into the fixed-size frame. Each routine first narrows the caller's
 * clip to the frame, intersects it with the target rectangle and walks only the rows and columns
 * left, so no write falls outside the frame's pixel array.
 */
#include "platform/ui/blit.h"

#include <algorithm>
#include <cstring>

namespace pf {

namespace {
Rect screenClip(const Rect& clip) { return clip.intersect(Rect{0, 0, Framebuffer::kWidth, Framebuffer::kHeight}); }
}  // namespace

void blitPicture(Framebuffer& fb, const Rect& clip, const Picture& pic, int x, int y) {
  Rect r = screenClip(clip).intersect(Rect{x, y, pic.Width(), pic.Height()});
  if (r.empty()) return;
  for (int row = r.y; row < r.y + r.h; ++row) {
    const uint32_t* src = pic.pixels() + size_t(row - y) * pic.Width() + (r.x - x);
    uint32_t* dst = fb.pixels.data() + size_t(row) * Framebuffer::kWidth + r.x;
    for (int i = 0; i < r.w; ++i) {
      uint32_t p = src[i];
      // Alpha byte 0 leaves the frame pixel as it was; any other alpha copies the pixel whole,
      // with no blending.
      if (p & 0xFF000000u) dst[i] = p;
    }
  }
}

void blitScaled(Framebuffer& fb, const Rect& clip, const Picture& pic, const Rect& dst) {
  if (dst.empty() || pic.Width() <= 0 || pic.Height() <= 0) return;
  Rect r = screenClip(clip).intersect(dst);
  if (r.empty()) return;
  for (int row = r.y; row < r.y + r.h; ++row) {
    // Nearest-neighbour row, in 64 bits so the product cannot overflow: a 10-row picture in a
    // 20-row dst gives frame row dst.y + 7 picture row 7 * 10 / 20 = 3.
    int sy = int(int64_t(row - dst.y) * pic.Height() / dst.h);
    const uint32_t* src = pic.pixels() + size_t(sy) * pic.Width();
    uint32_t* out = fb.pixels.data() + size_t(row) * Framebuffer::kWidth;
    for (int col = r.x; col < r.x + r.w; ++col) {
      int sx = int(int64_t(col - dst.x) * pic.Width() / dst.w);
      // Unlike blitPicture, scaled pixels are all drawn, forced opaque.
      out[col] = src[sx] | 0xFF000000u;
    }
  }
}

void frameRect(Framebuffer& fb, const Rect& clip, const Rect& r, uint32_t color) {
  Rect c = screenClip(clip);
  auto put = [&](int x, int y) {
    if (c.contains(x, y)) fb.pixels[size_t(y) * Framebuffer::kWidth + x] = color;
  };
  // Each edge point is tested against the clip alone, so `r` may lie partly off screen; an empty
  // `r` draws nothing.
  for (int x = r.x; x < r.x + r.w; ++x) {
    put(x, r.y);
    put(x, r.y + r.h - 1);
  }
  for (int y = r.y; y < r.y + r.h; ++y) {
    put(r.x, y);
    put(r.x + r.w - 1, y);
  }
}

}  // namespace pf
