// Drives a window on the headless backend: clicks, moves, time, screenshots, the sound log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/event_loop.h"
#include "platform/media/sound.h"
#include "platform/ui/window.h"

namespace pf {

class Harness {
 public:
  // Installs a fresh headless backend and event loop state, and turns on the sound log.
  Harness();
  ~Harness();

  HeadlessBackend& backend() { return backend_; }
  EventLoop& loop() { return EventLoop::get(); }
  int64_t now() const { return const_cast<HeadlessBackend&>(backend_).nowMs(); }

  // Input at the current time; delivered by the next turn, which runs at once.
  void click(int x, int y);
  void move(int x, int y);

  // Runs the loop for `ms` of virtual time; the clock then reads now + ms (unless the program quit).
  void runFor(int64_t ms);
  // Runs until nothing is ready, pending or timed, or the program quit, or `limitMs` of virtual time passed.
  // Returns true if it became idle (or quit) within the limit.
  bool runUntilIdle(int64_t limitMs = 3'600'000);
  // Runs until `pred` holds (checked after every turn) or `limitMs` passed. True if it held.
  template <class Pred>
  bool runUntil(Pred pred, int64_t limitMs = 600'000) {
    int64_t end = now() + limitMs;
    while (!pred()) {
      if (loop().quitting() || now() >= end) return pred();
      if (!loop().turn(end)) {
        if (now() < end && !loop().hasReady() && loop().nextDeadline() < 0) return pred();
      }
    }
    return true;
  }

  const Framebuffer& frame() const { return backend_.frame(); }
  bool screenshot(const std::string& path) const { return writePng(backend_.frame(), path); }
  const std::vector<SoundLogEntry>& soundLog() const { return Mixer::get().logEntries(); }

 private:
  HeadlessBackend backend_;
};

}  // namespace pf
