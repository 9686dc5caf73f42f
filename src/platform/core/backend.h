// What the event loop needs of a backend: a clock, a way to wait for input, and a screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pf {

struct InputEvent {
  enum class Type { MouseDown, MouseMove, Quit };
  Type type;
  int x = 0, y = 0;
};

// A rectangle in window coordinates: columns x .. x + w - 1, rows y .. y + h - 1.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  Rect intersect(const Rect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  bool empty() const { return w <= 0 || h <= 0; }
  int64_t area() const { return empty() ? 0 : int64_t(w) * h; }
  bool operator==(const Rect&) const = default;
};

// The window's 640 by 480 pixels, 0xAARRGGBB (alpha ignored).
struct Framebuffer {
  static constexpr int kWidth = 640, kHeight = 480;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFF000000u);
  uint32_t at(int x, int y) const { return pixels[size_t(y) * kWidth + x]; }
  static constexpr Rect bounds() { return Rect{0, 0, kWidth, kHeight}; }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds since the backend started; never goes back.
  virtual int64_t nowMs() = 0;
  // Waits until `deadlineMs` (or, for -1, until input arrives) unless input arrives first, and appends the input
  // that arrived. A virtual clock jumps to the deadline at once. Returns false when there is nothing left to
  // wait for (a virtual clock with no deadline and no scripted input).
  virtual bool wait(int64_t deadlineMs, std::vector<InputEvent>& input) = 0;
  // Shows a new frame of which only the pixels inside `damage` changed since the frame shown before (the first
  // frame, and a frame after fullFrameWanted(), is presented whole). The rectangles lie inside the frame.
  virtual void present(const Framebuffer& fb, std::span<const Rect> damage) = 0;
  // Shows a new frame, all of it.
  void present(const Framebuffer& fb) {
    const Rect all = Framebuffer::bounds();
    present(fb, std::span<const Rect>(&all, 1));
  }
  // True once when the backend lost what it showed (a display reset) and needs the next frame whole.
  virtual bool fullFrameWanted() { return false; }
  // The frame as the screen holds it now, for a backend that keeps one in memory (the test backend); else nullptr.
  virtual const Framebuffer* shownFrame() const { return nullptr; }
  virtual void setCursorVisible(bool visible) = 0;
  virtual void setTitle(const std::string& title) = 0;
  // Whether the loop should run a turn without waiting (input pending); a virtual backend may say no.
  virtual bool isVirtual() const = 0;
};

}  // namespace pf
