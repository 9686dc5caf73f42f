/*
 * Keeps the changed part of the frame as a short list of disjoint rectangles. Each add clips the
 * new rectangle, swallows those it touches, caps the list by merging the pair that wastes least,
 * and turns into the whole frame once enough area is covered. Once full, adds do nothing until
 * clear.
 */
#include "platform/ui/damage.h"

#include <algorithm>
#include <limits>

namespace pf {

Rect boundingRect(const Rect& a, const Rect& b) {
  // An empty side is skipped so its position cannot stretch the result.
  if (a.empty()) return b;
  if (b.empty()) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

void DamageRegion::add(const Rect& r) {
  if (full_) return;
  Rect n = r.intersect(Framebuffer::bounds());
  if (n.empty()) return;
  // Swallow every rectangle the new one overlaps; the bounding rectangle may reach others, so look again.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (rects_[i].intersect(n).empty()) continue;
      n = boundingRect(n, rects_[i]);
      rects_.erase(rects_.begin() + std::ptrdiff_t(i));
      merged = true;
      break;
    }
  }
  rects_.push_back(n);
  while (rects_.size() > kMaxRects) mergeClosestPair();
  // Cross-multiplied in 64 bits: full once covered area reaches three fifths of the frame, with no
  // division or rounding.
  if (area() * kFullDenominator >= Framebuffer::bounds().area() * kFullNumerator) addAll();
}

void DamageRegion::mergeClosestPair() {
  size_t bi = 0, bj = 1;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < rects_.size(); ++i) {
    for (size_t j = i + 1; j < rects_.size(); ++j) {
      // Waste is bounding area covered by neither: 10x10 squares at x 0 and 20 on one row give 300
      // - 100 - 100 = 100.
      int64_t waste = boundingRect(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
      if (waste < best) {
        best = waste;
        bi = i;
        bj = j;
      }
    }
  }
  Rect m = boundingRect(rects_[bi], rects_[bj]);
  // The higher index goes first so `bi` still names the right element.
  rects_.erase(rects_.begin() + std::ptrdiff_t(bj));
  rects_.erase(rects_.begin() + std::ptrdiff_t(bi));
  add(m);  // the merged rectangle may overlap others
}

void DamageRegion::addAll() {
  rects_.assign(1, Framebuffer::bounds());
  full_ = true;
}

void DamageRegion::clear() {
  rects_.clear();
  full_ = false;
}

int64_t DamageRegion::area() const {
  int64_t a = 0;
  for (const Rect& r : rects_) a += r.area();
  return a;
}

}  // namespace pf
