// The program: the course on the real window, its sound device and the wall clock.
#include <SDL.h>

#include <random>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/random.h"
#include "platform/media/movie.h"
#include "shell/app.h"

namespace {

// When the movie library is loaded. FFmpeg and the libraries it pulls in (about a hundred) cost 20 MB of resident
// memory, 4 MB of it private, and 150 to 500 ms to load; the course shows no movie before the user has clicked
// (the first one plays at the earliest half a second after a click on the exit button, the others after a lesson
// was chosen). So the module loads on a helper thread from the first click on: the start and the menu go without
// it, and it is in place before any movie is asked for (a movie asked for earlier waits for the load).
int startMovieLoadOnFirstClick(void*, SDL_Event* ev) {
  if (ev->type == SDL_MOUSEBUTTONDOWN) pf::preloadMovieCodec();  // returns at once; only the first call loads
  return 0;
}

}  // namespace

int main() {
  // Each run draws its drills anew; tests seed or script the source themselves.
  pf::Random::get().seed(std::random_device{}());
  return pf::runWithSdl([](pf::Backend& screen) {
    SDL_AddEventWatch(startMovieLoadOnFirstClick, nullptr);
    const int status = talvore::runCourse(screen);
    SDL_DelEventWatch(startMovieLoadOnFirstClick, nullptr);
    return status;
  });
}
