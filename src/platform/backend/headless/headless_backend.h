// The test backend: a virtual clock, a frame buffer that is the screenshot, and a mixer pulled by the clock.
#pragma once

#include <deque>
#include <string>

#include "platform/core/backend.h"

namespace pf {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  int64_t nowMs() override { return now_; }
  bool wait(int64_t deadlineMs, std::vector<InputEvent>& input) override;
  using Backend::present;
  // Copies the damaged rectangles into the screenshot.
  void present(const Framebuffer& fb, std::span<const Rect> damage) override;
  const Framebuffer* shownFrame() const override { return &frame_; }
  void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void setTitle(const std::string& title) override { title_ = title; }
  bool isVirtual() const override { return true; }

  // Moves the clock on to `t`, mixing the sound of the time in between.
  void advanceTo(int64_t t);
  void pushInput(const InputEvent& ev) { pending_.push_back(ev); }

  bool cursorVisible() const { return cursorVisible_; }
  const std::string& title() const { return title_; }
  const Framebuffer& frame() const { return frame_; }
  int framesPresented() const { return presented_; }
  // The rectangles of the frame presented last.
  const std::vector<Rect>& lastDamage() const { return lastDamage_; }

 private:
  int64_t now_ = 0;
  std::deque<InputEvent> pending_;
  Framebuffer frame_;
  int presented_ = 0;
  std::vector<Rect> lastDamage_;
  bool cursorVisible_ = true;
  std::string title_;
};

// Writes the frame as a PNG file. False if it cannot be written.
bool writePng(const Framebuffer& fb, const std::string& path);

}  // namespace pf
