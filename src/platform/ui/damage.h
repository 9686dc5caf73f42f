// The parts of the window that changed since the frame shown last.
#pragma once

#include <vector>

#include "platform/core/backend.h"

namespace pf {

class DamageRegion {
 public:
  // At most this many rectangles are kept apart; beyond it the two whose bounding rectangle wastes least merge.
  static constexpr size_t kMaxRects = 16;
  // A region that covers this share of the frame or more is the whole frame (one copy is then cheaper than many).
  static constexpr int64_t kFullNumerator = 3, kFullDenominator = 5;

  // Adds `r`, clipped to the frame. Rectangles that overlap merge into their bounding rectangle, so the rectangles
  // kept never overlap.
  void add(const Rect& r);
  // The whole frame.
  void addAll();
  void clear();

  bool empty() const { return rects_.empty(); }
  bool full() const { return full_; }
  // Disjoint rectangles inside the frame; one rectangle, the frame, when full.
  const std::vector<Rect>& rects() const { return rects_; }
  int64_t area() const;

 private:
  void mergeClosestPair();

  std::vector<Rect> rects_;
  bool full_ = false;
};

// The smallest rectangle holding both (an empty one adds nothing).
Rect boundingRect(const Rect& a, const Rect& b);

}  // namespace pf
