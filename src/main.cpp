// The program: the course on the real window, its sound device and the wall clock.
#include <random>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/random.h"
#include "platform/media/movie.h"
#include "shell/app.h"

int main() {
  // Each run draws its drills anew; tests seed or script the source themselves.
  pf::Random::get().seed(std::random_device{}());
  return pf::runWithSdl([](pf::Backend& screen) {
    // The window is up: the movie library loads beside the course's start, off the way to its first picture.
    pf::preloadMovieCodec();
    return talvore::runCourse(screen);
  });
}
