// The program side of the squares benchmark (scripts/bench-damage): a window on the real backend with a white
// backdrop canvas and N canvases of 20 by 20 pixels above it, each changing its backdrop every 100 ms, at moments
// spread evenly over the period, exactly as bench/damage/ref_squares.c changes its squares. Runs until SIGTERM.
//
//   talvore_damage_squares N
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/event_loop.h"
#include "platform/ui/window.h"

namespace {

constexpr int kSide = 20, kPeriodMs = 100, kMaxSquares = 64;

struct Square {
  pf::Canvas* canvas = nullptr;
  int64_t next = 0;
  bool lit = false;
};

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 1;
  if (n < 1 || n > kMaxSquares) {
    std::fprintf(stderr, "usage: talvore_damage_squares N (1..%d)\n", kMaxSquares);
    return 2;
  }
  return pf::runWithSdl([n](pf::Backend& backend) {
    auto& loop = pf::EventLoop::get();
    pf::Window w;
    w.Title("squares (program)");
    auto& back = w.add<pf::Canvas>("Backdrop", pf::kNoIndex);
    back.setRect(0, 0, pf::Window::Width, pf::Window::Height);
    back.Backdrop(std::make_shared<pf::Picture>(pf::Window::Width, pf::Window::Height, 32, 0xFFFFFFFFu));
    auto on = std::make_shared<pf::Picture>(kSide, kSide, 32, 0xFF2060C0u);
    auto off = std::make_shared<pf::Picture>(kSide, kSide, 32, 0xFFC04020u);
    std::vector<Square> squares(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto& c = w.add<pf::Canvas>("Square", i);
      c.setRect(20 + (i % 10) * 60, 20 + (i / 10) * 60, kSide, kSide);
      squares[size_t(i)].canvas = &c;
    }
    pf::attachWindow(w, backend);
    const int64_t start = loop.now();
    for (int i = 0; i < n; ++i) {
      Square* s = &squares[size_t(i)];
      s->next = start + kPeriodMs + int64_t(i) * kPeriodMs / n;
      // Each change sets the square's other picture and waits for the next moment, on absolute deadlines.
      struct Step {
        Square* s;
        std::shared_ptr<pf::Picture> on, off;
        void operator()() const {
          s->lit = !s->lit;
          s->canvas->Backdrop(s->lit ? on : off);
          s->next += kPeriodMs;
          pf::EventLoop::get().addTimer(s->next, *this);
        }
      };
      loop.addTimer(s->next, Step{s, on, off});
    }
    std::printf("program: %d squares until SIGTERM\n", n);
    std::fflush(stdout);
    int status = loop.run();
    loop.reset();
    return status;
  });
}
