// The program: the course on the real window, its sound device and the wall clock.
#include <random>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/random.h"
#include "shell/app.h"

int main() {
  // Each run draws its drills anew; tests seed or script the source themselves.
  pf::Random::get().seed(std::random_device{}());
  return pf::runWithSdl([](pf::Backend& screen) { return talvore::runCourse(screen); });
}
