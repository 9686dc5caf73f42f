// What the event loop needs of a backend: a clock, a way to wait for input, and a screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct InputEvent {
  enum class Type { MouseDown, MouseMove, Quit };
  Type type;
  int x = 0, y = 0;
};

// The window's 640 by 480 pixels, 0xAARRGGBB (alpha ignored).
struct Framebuffer {
  static constexpr int kWidth = 640, kHeight = 480;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFF000000u);
  uint32_t at(int x, int y) const { return pixels[size_t(y) * kWidth + x]; }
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
  // Shows a new frame.
  virtual void present(const Framebuffer& fb) = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual void setTitle(const std::string& title) = 0;
  // Whether the loop should run a turn without waiting (input pending); a virtual backend may say no.
  virtual bool isVirtual() const = 0;
};

}  // namespace pf
