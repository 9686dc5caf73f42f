// The real backend: one SDL window of 640 by 480 pixels, the wall clock, the mouse, and the audio device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace pf {

class SdlBackend : public Backend {
 public:
  // Starts SDL's video, event and audio parts and opens the window (shown at once, centred, fixed in size, its
  // title empty until setTitle). Returns nullptr and a sentence in `error` when there is no display to open a
  // window on. Sound is optional: without a usable device the backend falls back to SDL's dummy driver, and
  // without that it stays silent. Only one SdlBackend can exist at a time.
  static std::unique_ptr<SdlBackend> create(std::string* error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  int64_t nowMs() override;
  bool wait(int64_t deadlineMs, std::vector<InputEvent>& input) override;
  using Backend::present;
  // Copies the damaged rectangles into the window's surface and sends only them to the display (with a renderer:
  // uploads them to the texture and presents).
  void present(const Framebuffer& fb, std::span<const Rect> damage) override;
  bool fullFrameWanted() override;
  void setCursorVisible(bool visible) override;
  void setTitle(const std::string& title) override;
  bool isVirtual() const override { return false; }

  SDL_Window* window() const { return window_; }
  // Whether the audio device is open, and the name of SDL's audio driver behind it ("" when silent).
  // Whether sound reaches an audio device (the device itself is closed while nothing plays).
  bool audioOpen() const { return audioAvailable_; }
  const std::string& audioDriver() const { return audioDriver_; }
  // "window surface" when frames go straight into the window's surface, else the renderer in use ("opengl", ...).
  const std::string& rendererName() const { return rendererName_; }
  // Reads back what the window shows now (the last frame presented). False if the driver cannot read it back.
  bool readBack(Framebuffer& out);

 private:
  SdlBackend() = default;
  bool openWindow(std::string* error);
  void openAudio();
  void redraw();
  // The window's surface (noting when SDL made it anew), or nullptr.
  SDL_Surface* windowSurface();
  void translate(const SDL_Event& ev, std::vector<InputEvent>& input);
  // Keeps the audio device open only while the mixer has something to play (and two seconds after), so that a
  // program waiting for a click uses no CPU for a silent device: SDL's audio thread runs for an open device even
  // while it is paused. Returns when to look again (the end of a sound does not wake the loop), or -1.
  int64_t manageAudio();
  bool openDevice();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // owned by the window; it holds what the window shows
  bool fullFrameWanted_ = false;
  std::vector<SDL_Rect> rects_;
  SDL_AudioDeviceID audio_ = 0;
  bool audioInit_ = false;
  bool audioAvailable_ = false;
  int64_t lastAudible_ = 0;
  uint64_t startTicks_ = 0;
  std::string audioDriver_;
  std::string rendererName_;
};

// Runs the program on the real backend: creates it (on failure prints the reason on stderr and returns 1),
// installs it in the event loop with the mixer's clock, calls `startAndRun` with it and returns its status after
// the backend has been taken down again.
int runWithSdl(const std::function<int(Backend& screen)>& startAndRun);

}  // namespace pf
