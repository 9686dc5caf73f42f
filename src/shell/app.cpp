#include "shell/app.h"

#include "platform/core/event_loop.h"

namespace talvore {

int runCourse() { return pf::EventLoop::get().run(); }

}  // namespace talvore
