#include "shell/app.h"

#include "platform/core/event_loop.h"
#include "platform/media/sound.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

void startCourse(pf::Backend& screen) {
  setMainScreen(&screen);
  MAIN();
}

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
  setMainScreen(nullptr);
}

int runCourse(pf::Backend& screen) {
  int status = 0;
  try {
    startCourse(screen);
    status = pf::EventLoop::get().run();
  } catch (...) {
    pf::EventLoop::get().reportUnhandled(std::current_exception());
    status = 1;
  }
  finishCourse();
  return status;
}

}  // namespace talvore
