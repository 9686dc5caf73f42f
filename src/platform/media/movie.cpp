// Movies as the platform sees them: opening and starting go to the movie codec (movie_ffmpeg.cpp), which the
// program either links in or loads as a module (movie_loader.cpp).
#include "platform/media/movie.h"

namespace pf {

std::shared_ptr<Movie> Movie::open(const std::string& path) {
  try {
    MovieCodec* codec = movieCodec();
    if (!codec) return nullptr;
    MovieInfo info;
    if (!codec->probe(path, info)) return nullptr;
    auto movie = std::make_shared<Movie>();
    movie->path_ = path;
    movie->info_ = info;
    return movie;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<MovieSession> Movie::start() const {
  try {
    MovieCodec* codec = movieCodec();
    return codec ? codec->start(path_, info_) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace pf
