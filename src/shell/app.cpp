#include "shell/app.h"

#include <random>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/event_loop.h"
#include "platform/core/random.h"
#include "platform/media/sound.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

void startCourse() { MAIN(); }

void finishCourse() {
  auto& loop = pf::EventLoop::get();
  // Threads still sleeping are unwound, not resumed.
  loop.shutdown();
  // Movies and sounds stop before the cue sounds are let go.
  if (mainExists()) {
    for (auto& c : MAIN().controls()) {
      if (c->kind() == pf::Control::Kind::MoviePlayer) static_cast<pf::MoviePlayer&>(*c).Close();
    }
  }
  pf::Mixer::get().clear();
  media::releaseSounds();
  destroyMain();
}

int runCourse() {
  // Each run draws its drills anew; tests seed or script the source themselves.
  pf::Random::get().seed(std::random_device{}());
  return pf::runWithSdl([] {
    int status = 0;
    try {
      startCourse();
      status = pf::EventLoop::get().run();
    } catch (...) {
      pf::EventLoop::get().reportUnhandled(std::current_exception());
      status = 1;
    }
    finishCourse();
    return status;
  });
}

}  // namespace talvore
