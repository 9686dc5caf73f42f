// Benchmarks of the vocabulary page, run by hand on the demo content built with the project (build/demo):
//   BM_VocabularyItemPicture       reading the item's line, opening its picture and stretching it into the picture
//                                  area (arg 0: the demo's 236 by 176 pictures; arg 1: a 640 by 480 picture)
//   BM_VocabularyRealWindow        the whole course on the real backend (scripts/bench-vocabulary runs it on
//                                  Xvfb): Next click to the first mixed sample of its cue, the tutor video's first
//                                  frame after the click and after its open, and CPU while the video plays
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/event_loop.h"
#include "platform/files/folder_item.h"
#include "platform/media/sound.h"
#include "shell/app.h"
#include "shell/categories.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "vocabulary/item.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }
fs::path demoVolumes() { return buildDir() / "demo"; }
bool demoBuilt() { return fs::is_directory(demoVolumes() / "Untitled") && fs::is_directory(buildDir() / "Resources"); }

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// A 24-bit BMP of w by h pixels in a gradient.
void writeBmp(const fs::path& path, int w, int h) {
  const int row = (w * 3 + 3) & ~3;
  std::vector<uint8_t> b(54 + size_t(row) * h, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * k));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &b[54 + size_t(y) * row + size_t(x) * 3];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x + y);
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void BM_VocabularyItemPicture(benchmark::State& state) {
  fs::path volumes = demoVolumes();
  fs::path temp;
  if (state.range(0) == 1) {
    temp = fs::temp_directory_path() / ("talvore-bench-" + std::to_string(::getpid()));
    fs::create_directories(temp / "Untitled" / "DATAFILE");
    fs::create_directories(temp / "Untitled" / "FIN_IMS2" / "USEFUL");
    std::ofstream data(temp / "Untitled" / "DATAFILE" / "USEFUL.TXT", std::ios::binary);
    for (int line = 1; line <= 144; ++line) data << (line % 12 == 6 ? "BIG.BMP" : "line") << "\r\n";
    data.close();
    writeBmp(temp / "Untitled" / "FIN_IMS2" / "USEFUL" / "BIG.BMP", 640, 480);
    volumes = temp;
  } else if (!demoBuilt()) {
    state.SkipWithError("demo content not built");
    return;
  }
  pf::Harness h;
  pf::setVolumesRoot(volumes.string());
  talvore::media::resetForTests();
  talvore::startCourse(h.backend());
  class talvore::MAIN& w = talvore::MAIN();
  w.cat = 1;
  const talvore::CategoryEntry& c = *talvore::category(1);
  int item = 0;
  for (auto _ : state) {
    w.i = 12 * (item++ % c.items);
    w.cnv("cnvHolImg").Backdrop(nullptr);
    talvore::vocabulary::drawItemPicture(w, c);
    benchmark::DoNotOptimize(w.cnv("cnvHolImg").Backdrop().get());
  }
  if (!w.cnv("cnvHolImg").Backdrop()) state.SkipWithError("the item picture did not open");
  talvore::finishCourse();
  talvore::media::resetForTests();
  pf::setVolumesRoot(std::nullopt);
  if (!temp.empty()) fs::remove_all(temp);
}
BENCHMARK(BM_VocabularyItemPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- The real window --------------------------------------------------------------------------------------------

// Added to the mixer in the same slice as the Next sequence's cue: the first pass of the audio device that mixes
// the cue mixes this too.
struct CueProbe : pf::MixSource {
  explicit CueProbe(pf::Sound* cue) : cue(cue) {}
  pf::Sound* cue;
  std::atomic<bool> seen{false};
  Clock::time_point at;
  bool mixInto(int32_t*, size_t) override {
    if (!cue->IsPlaying()) return true;
    at = Clock::now();
    seen = true;
    return false;
  }
};

struct RealWindowFigures {
  std::vector<double> nextToCue;      // ms
  std::vector<double> tutorToFrame;   // ms, click to first frame presented
  std::vector<double> openToFrame;    // ms, movie set on the player to first frame presented
  std::vector<double> tutorCpu;       // % of one core while the video plays, from its open to its end
  std::vector<double> tutorSteadyCpu; // the same from its first frame on
  std::string error;
};

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A click pushed from another thread, as the window system's input arrives while the loop waits.
void pushClick(const pf::Control& c) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = SDL_PRESSED;
  ev.button.x = c.Left() + c.Width() / 2;
  ev.button.y = c.Top() + c.Height() / 2;
  SDL_PushEvent(&ev);
}

RealWindowFigures runRealWindow(int nextClicks, int tutorClicks) {
  RealWindowFigures fig;
  pf::setVolumesRoot(demoVolumes().string());
  int status = pf::runWithSdl([&](pf::Backend& screen) {
    auto& loop = pf::EventLoop::get();
    talvore::startCourse(screen);
    class talvore::MAIN& w = talvore::MAIN();
    pf::SoundPtr chirp = talvore::media::CHIRP();
    if (!chirp) {
      fig.error = "no CHIRP cue in the resources folder";
      talvore::finishCourse();
      return 1;
    }
    // Straight onto the vocabulary page, as the main menu's passage leaves it.
    w.thr("ThrStart").setBody([&w] {
      w.cat = 1;
      w.PagePanel1().Value(3);
      w.cnv("cnvHol").Backdrop(talvore::media::HOL_04());
      w.thr("ThrHol1").Run();
    });
    std::vector<std::shared_ptr<CueProbe>> probes;
    pf::Thread& next = w.thr("ThrHolNext");
    next.setBody([&w, &next, &probes, chirp] {
      auto probe = std::make_shared<CueProbe>(chirp.get());
      {
        std::lock_guard lk(pf::Mixer::get().lock());
        pf::Mixer::get().add(probe);
      }
      probes.push_back(probe);
      w.ThrHolNext_Run(next);
    });
    // What the clicking thread waits for, published by the loop after every turn.
    std::atomic<bool> pageIdle{false};
    std::atomic<int> moviesSet{0}, framesShown{0}, moviesEnded{0};
    std::vector<Clock::time_point> movieSetAt, frameAt;
    std::vector<double> cpuAtSet, cpuAtFrame, cpuAtEnd;
    std::vector<Clock::time_point> endAt;
    pf::MoviePlayer& player = w.player("MoviePlayer2");
    const pf::Rect r = player.rect();
    pf::MoviePtr lastMovie;
    uint64_t hashAtSet = 0;
    bool waitingFrame = false, playing = false;
    auto regionHash = [&w, r] {
      const pf::Framebuffer& fb = w.framebuffer();
      uint64_t hsh = 1469598103934665603ull;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) hsh = (hsh ^ fb.pixels[size_t(y) * pf::Window::Width + x]) * 1099511628211ull;
      return hsh;
    };
    auto present = loop.afterTurn;
    loop.afterTurn = [&] {
      present();
      if (player.Movie() && player.Movie() != lastMovie) {
        lastMovie = player.Movie();
        movieSetAt.push_back(Clock::now());
        cpuAtSet.push_back(cpuSeconds());
        hashAtSet = regionHash();
        waitingFrame = playing = true;
        ++moviesSet;
      } else if (waitingFrame && regionHash() != hashAtSet) {
        frameAt.push_back(Clock::now());
        cpuAtFrame.push_back(cpuSeconds());
        waitingFrame = false;
        ++framesShown;
      }
      if (playing && !player.isPlaying()) {
        endAt.push_back(Clock::now());
        cpuAtEnd.push_back(cpuSeconds());
        playing = false;
        ++moviesEnded;
      }
      pageIdle = w.thr("ThrHol1").State() == pf::Thread::kNotRunning &&
                 w.thr("ThrHolNext").State() == pf::Thread::kNotRunning &&
                 w.thr("ThrHolTutor").State() == pf::Thread::kNotRunning;
    };

    std::vector<Clock::time_point> nextPushed, tutorPushed;
    std::atomic<bool> stop{false};
    std::thread clicker([&] {
      // Looks ten times a second, so that its own wake-ups hardly count in the CPU measured.
      auto waitIdle = [&] {
        for (int k = 0; k < 3000 && !stop; ++k) {
          if (pageIdle) return true;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
      };
      auto settle = [&] {
        // Leaves the page busy flag time to turn, then waits until it is idle again.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return waitIdle();
      };
      if (!settle()) return;
      for (int k = 0; k < nextClicks && !stop; ++k) {
        // Gaps of 0.1 to 3 s: the audio device is sometimes still open from the word recording, sometimes closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + (k * 733) % 2900));
        nextPushed.push_back(Clock::now());
        pushClick(w.cnv("btnHolNext"));
        if (!settle()) return;
      }
      for (int k = 0; k < tutorClicks && !stop; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tutorPushed.push_back(Clock::now());
        pushClick(w.cnv("btnTutor"));
        if (!settle()) return;
      }
      // The window's close ends the program as Quit does.
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    const int s = loop.run();
    stop = true;
    clicker.join();
    loop.afterTurn = present;
    talvore::finishCourse();

    for (size_t k = 0; k < probes.size() && k < nextPushed.size(); ++k) {
      if (probes[k]->seen) fig.nextToCue.push_back(msBetween(nextPushed[k], probes[k]->at));
    }
    for (size_t k = 0; k < frameAt.size() && k < tutorPushed.size() && k < movieSetAt.size(); ++k) {
      fig.tutorToFrame.push_back(msBetween(tutorPushed[k], frameAt[k]));
      fig.openToFrame.push_back(msBetween(movieSetAt[k], frameAt[k]));
    }
    for (size_t k = 0; k < endAt.size() && k < movieSetAt.size(); ++k) {
      const double wall = msBetween(movieSetAt[k], endAt[k]) / 1000;
      if (wall > 0) fig.tutorCpu.push_back(100 * (cpuAtEnd[k] - cpuAtSet[k]) / wall);
      if (k < frameAt.size()) {
        const double steady = msBetween(frameAt[k], endAt[k]) / 1000;
        if (steady > 0) fig.tutorSteadyCpu.push_back(100 * (cpuAtEnd[k] - cpuAtFrame[k]) / steady);
      }
    }
    return s;
  });
  pf::setVolumesRoot(std::nullopt);
  if (status != 0 && fig.error.empty()) fig.error = "the course on the real backend ended with status " + std::to_string(status);
  return fig;
}

void report(benchmark::State& state, const char* name, std::vector<double> v) {
  if (v.empty()) return;
  const std::vector<double> raw = v;
  std::sort(v.begin(), v.end());
  state.counters[std::string(name) + "_median"] = v[v.size() / 2];
  state.counters[std::string(name) + "_max"] = v.back();
  std::printf("%-36s n=%zu  min %.2f  median %.2f  max %.2f\n", name, v.size(), v.front(), v[v.size() / 2], v.back());
  if (std::getenv("TALVORE_BENCH_VERBOSE")) {
    std::printf("  ");
    for (double x : raw) std::printf(" %.2f", x);
    std::printf("\n");
  }
}

void BM_VocabularyRealWindow(benchmark::State& state) {
  if (!demoBuilt()) {
    state.SkipWithError("demo content not built");
    return;
  }
  RealWindowFigures fig;
  for (auto _ : state) fig = runRealWindow(13, 4);
  if (!fig.error.empty()) {
    state.SkipWithError(fig.error.c_str());
    return;
  }
  report(state, "next_click_to_CHIRP_ms", fig.nextToCue);
  report(state, "tutor_click_to_first_frame_ms", fig.tutorToFrame);
  report(state, "tutor_open_to_first_frame_ms", fig.openToFrame);
  report(state, "tutor_playing_cpu_percent", fig.tutorCpu);
  report(state, "tutor_after_first_frame_cpu_percent", fig.tutorSteadyCpu);
}
BENCHMARK(BM_VocabularyRealWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
