/*
 * Sets up the shared event loop and mixer around one headless backend, drives them in virtual
 * time, and resets them on destruction. Input is queued on the backend and delivered by an
 * immediate turn. runFor, runUntilIdle and runUntil turn the loop until a virtual-time bound,
 * idleness or quit. The sound log is on for the harness's whole life.
 */
#include "platform/backend/headless/harness.h"

namespace pf {

Harness::Harness() {
  auto& loop = EventLoop::get();
  loop.reset();
  loop.setBackend(&backend_);
  Mixer::get().clear();
  Mixer::get().takeLog();
  Mixer::get().setLogging(true);
  // The mixer's clock follows the loop's clock, not wall time.
  Mixer::setClock([] { return EventLoop::get().now(); });
}

Harness::~Harness() {
  auto& loop = EventLoop::get();
  loop.shutdown();
  loop.reset();
  Mixer::get().clear();
  Mixer::get().setLogging(false);
  Mixer::get().takeLog();
  loop.setBackend(nullptr);
}

void Harness::click(int x, int y) {
  backend_.pushInput(InputEvent{InputEvent::Type::MouseDown, x, y});
  loop().turn(now());
}

void Harness::move(int x, int y) {
  backend_.pushInput(InputEvent{InputEvent::Type::MouseMove, x, y});
  loop().turn(now());
}

void Harness::runFor(int64_t ms) {
  int64_t end = now() + ms;
  while (!loop().quitting() && loop().turn(end)) {
    if (now() > end) break;
  }
  // When turns stop short of `end`, the clock is jumped there, so it reads now + ms afterwards.
  if (!loop().quitting() && now() < end) backend_.advanceTo(end);
}

bool Harness::runUntilIdle(int64_t limitMs) {
  int64_t end = now() + limitMs;
  while (!loop().quitting()) {
    if (!loop().hasReady() && loop().nextDeadline() < 0) {
      // Posted work may schedule more, so idleness is checked again after this turn.
      loop().turn(now());  // runs what was posted
      if (!loop().hasReady() && loop().nextDeadline() < 0) return true;
    }
    if (now() >= end) return false;
    loop().turn(end);
  }
  return true;
}

}  // namespace pf
