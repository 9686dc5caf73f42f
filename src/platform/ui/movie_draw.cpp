/*
 * Copies a decoded movie frame into the frame buffer, scaled nearest-neighbour and forced opaque,
 * within the clip.
 */
#include "platform/ui/movie_draw.h"

#include <vector>

namespace pf {

void drawMovieFrame(Framebuffer& fb, const Rect& clip, const MovieFrame& frame, const Rect& dst) {
  const int w = frame.Width(), h = frame.Height();
  if (dst.empty() || w <= 0 || h <= 0) return;
  const Rect r = clip.intersect(Rect{0, 0, Framebuffer::kWidth, Framebuffer::kHeight}).intersect(dst);
  if (r.empty()) return;
  uint32_t* out = fb.pixels.data() + size_t(r.y) * Framebuffer::kWidth + r.x;
  // Equal widths: columns are only offset by x0; rows are still scaled.
  if (w == dst.w) {
    const int x0 = r.x - dst.x;
    for (int row = r.y; row < r.y + r.h; ++row, out += Framebuffer::kWidth) {
      const uint32_t* src = frame.row(int(int64_t(row - dst.y) * h / dst.h)) + x0;
      for (int i = 0; i < r.w; ++i) out[i] = src[i] | 0xFF000000u;
    }
    return;
  }
  // The source column of each column drawn, worked out once for all rows.
  thread_local std::vector<int> columns;
  columns.resize(size_t(r.w));
  for (int i = 0; i < r.w; ++i) columns[size_t(i)] = int(int64_t(r.x + i - dst.x) * w / dst.w);
  for (int row = r.y; row < r.y + r.h; ++row, out += Framebuffer::kWidth) {
    const uint32_t* src = frame.row(int(int64_t(row - dst.y) * h / dst.h));
    for (int i = 0; i < r.w; ++i) out[i] = src[columns[size_t(i)]] | 0xFF000000u;
  }
}

}  // namespace pf
