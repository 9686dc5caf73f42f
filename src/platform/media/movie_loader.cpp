// Where the movie codec comes from. FFmpeg and the libraries it needs (about 160 of them) take longer to load than
// the program's first picture does, so the program does not link them: the movie code is a module of its own,
// loaded at run time. Tests, benchmarks and fuzz harnesses link the codec instead (movie_linked.cpp).
//
// When to load it is the program's choice (main.cpp: on a helper thread from the user's first click, measured in
// README.md); a movie asked for before then loads it at once and waits for it.
#include <dlfcn.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/media/movie.h"

// Defined by the linked codec (movie_linked.cpp) in the programs that link it; absent in the program itself.
extern "C" pf::MovieCodec* talvore_linked_movie_codec() __attribute__((weak));

namespace pf {
namespace {

constexpr char kModuleName[] = "talvore-movies.so";
constexpr char kEntry[] = "talvore_movie_codec";

// The module, loaded once per process on a helper thread. The thread is joined at exit, so that a load under way
// never races the program's own shutdown.
class ModuleLoader {
 public:
  ~ModuleLoader() {
    std::lock_guard lk(threadMu_);
    if (thread_.joinable()) thread_.join();
  }

  void start() {
    std::lock_guard lk(threadMu_);
    if (started_) return;
    started_ = true;
    try {
      thread_ = std::thread([this] { finish(loadMovieModule(movieModuleFile())); });
    } catch (...) {
      finish(loadMovieModule(movieModuleFile()));  // no thread to be had: load here
    }
  }

  MovieCodec* wait() {
    start();
    std::unique_lock lk(mu_);
    cv_.wait(lk, [this] { return done_; });
    return codec_;
  }

 private:
  void finish(MovieCodec* codec) {
    std::lock_guard lk(mu_);
    codec_ = codec;
    done_ = true;
    cv_.notify_all();
  }

  std::mutex threadMu_;
  std::thread thread_;
  bool started_ = false;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  MovieCodec* codec_ = nullptr;
};

ModuleLoader& loader() {
  static ModuleLoader l;
  return l;
}

}  // namespace

std::string movieModuleFile() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return kModuleName;
  std::string exe(buf, size_t(n));
  const size_t slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + kModuleName;
}

MovieCodec* loadMovieModule(const std::string& file) {
  try {
    // RTLD_NOW: a library missing from the module's tree shows here, not at the first movie.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    using Entry = MovieCodec* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEntry));
    return entry ? entry() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void preloadMovieCodec() {
  if (talvore_linked_movie_codec) return;
  loader().start();
}

MovieCodec* movieCodec() {
  if (talvore_linked_movie_codec) return talvore_linked_movie_codec();
  return loader().wait();
}

}  // namespace pf
