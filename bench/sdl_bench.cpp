// Timings of the real backend, run by hand under a display (scripts/bench-sdl and scripts/bench-media run it on
// Xvfb):
//   talvore_sdl_bench            start-up, a frame animation's lateness, click-to-sound latency
//   talvore_sdl_bench idle       opens the window and waits for nothing until SIGTERM (CPU is measured outside)
//   talvore_sdl_bench video FILE.AVI    plays a movie over and over until SIGTERM
//   talvore_sdl_bench sound FILE.WAV    plays a sound over and over until SIGTERM
//   talvore_sdl_bench latency CUE.WAV LONG.WAV
//                                click to the first sound of a cue; a long (streamed) WAV's open to its first sound
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/event_loop.h"
#include "platform/media/sound.h"
#include "platform/files/folder_item.h"
#include "platform/ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_start = Clock::now();

double usSince(Clock::time_point from, Clock::time_point to = Clock::now()) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

void printStats(const char* what, std::vector<double> v, const char* unit) {
  if (v.empty()) {
    std::printf("%-40s no samples\n", what);
    return;
  }
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  std::printf("%-40s n=%zu  min %.2f  median %.2f  mean %.2f  90%% %.2f  max %.2f %s\n", what, v.size(), v.front(),
              v[v.size() / 2], sum / double(v.size()), v[v.size() * 9 / 10], v.back(), unit);
}

// A frame of one colour, so that every step of the animation really uploads and presents a new picture.
void fill(pf::Framebuffer& fb, uint32_t rgb) { std::fill(fb.pixels.begin(), fb.pixels.end(), 0xFF000000u | rgb); }

// A frame animation as the course runs one: 20 frames, a Sleep(50) of the running thread between two. Each
// step's lateness is its wake-up time against the time its Sleep asked for.
void benchAnimation(pf::SdlBackend& backend) {
  auto& loop = pf::EventLoop::get();
  pf::Framebuffer fb;
  bool dirty = false;
  std::vector<double> presentUs;
  loop.afterTurn = [&] {
    if (!dirty) return;
    auto t = Clock::now();
    backend.present(fb);
    presentUs.push_back(usSince(t));
    dirty = false;
  };
  std::vector<double> lateMs, lateUs;
  int64_t firstMs = 0, lastMs = 0;
  pf::Thread anim("ThrAnim", [&] {
    firstMs = loop.now();
    for (int i = 0; i < 20; ++i) {
      fill(fb, uint32_t(i * 0x0B0D07) & 0xFFFFFF);
      dirty = true;
      int64_t dueMs = loop.now() + 50;
      auto dueWall = Clock::now() + std::chrono::milliseconds(50);
      pf::Thread::running()->Sleep(50);
      lateMs.push_back(double(loop.now() - dueMs));
      lateUs.push_back(usSince(dueWall));
    }
    lastMs = loop.now();
    pf::Quit(0);
  });
  anim.Run();
  loop.run();
  loop.reset();
  printStats("animation step lateness (clock)", lateMs, "ms");
  printStats("animation step lateness (wall)", lateUs, "us");
  std::printf("%-40s %lld ms for 20 steps of 50 ms (drift %lld ms)\n", "animation total", (long long)(lastMs - firstMs),
              (long long)(lastMs - firstMs - 1000));
  printStats("present() of a changed frame", presentUs, "us");
}

// Records when the audio callback first mixes a sample that is not silence. The mixer mixes its sources in the
// order they were added, so a probe added just after a sound sees that sound's samples summed in the pass that
// mixes them. It leaves the mixer once it has seen them.
struct Probe : pf::MixSource {
  std::atomic<bool> seen{false};
  Clock::time_point at;
  bool mixInto(int32_t* acc, size_t frames) override {
    for (size_t k = 0; k < frames * pf::kMixChannels; ++k) {
      if (acc[k] != 0) {
        at = Clock::now();
        seen = true;
        return false;
      }
    }
    return true;
  }
};

// Starts the sound with a probe behind it, both in the same mixing pass.
std::shared_ptr<Probe> playWatched(pf::Sound& sound) {
  auto probe = std::make_shared<Probe>();
  std::lock_guard lk(pf::Mixer::get().lock());
  sound.Play();
  pf::Mixer::get().add(probe);
  return probe;
}

// Clicks pushed from another thread while the loop waits (as the window system's input arrives), a handler that
// starts a sound, and the first audio callback that mixes a sample of it that is not silence.
void benchClickToSound(pf::SdlBackend& backend, pf::Sound& sound) {
  auto& loop = pf::EventLoop::get();
  constexpr int kClicks = 30;
  std::vector<Clock::time_point> pushed(kClicks), handled(kClicks);
  std::vector<std::shared_ptr<Probe>> probes;
  std::atomic<int> pushedCount{0};
  int handledCount = 0;
  loop.inputHandler = [&](const pf::InputEvent& ev) {
    if (ev.type != pf::InputEvent::Type::MouseDown || handledCount >= pushedCount) return;
    handled[size_t(handledCount)] = Clock::now();
    probes.push_back(playWatched(sound));
    if (++handledCount == kClicks) loop.addTimer(loop.now() + 100, [] { pf::Quit(0); });
  };
  std::thread clicker([&] {
    for (int i = 0; i < kClicks; ++i) {
      // Uneven gaps, so that clicks land at every phase of the audio buffer.
      std::this_thread::sleep_for(std::chrono::milliseconds(90 + (i * 7) % 23));
      SDL_Event ev{};
      ev.type = SDL_MOUSEBUTTONDOWN;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = SDL_PRESSED;
      ev.button.x = 100;
      ev.button.y = 100;
      pushed[size_t(i)] = Clock::now();
      pushedCount = i + 1;
      SDL_PushEvent(&ev);
    }
  });
  loop.run();
  clicker.join();
  loop.reset();
  std::vector<double> toHandler, toMix, handlerToMix;
  for (int i = 0; i < handledCount; ++i) {
    toHandler.push_back(usSince(pushed[size_t(i)], handled[size_t(i)]));
    if (probes[size_t(i)]->seen) {
      toMix.push_back(usSince(pushed[size_t(i)], probes[size_t(i)]->at) / 1000);
      handlerToMix.push_back(usSince(handled[size_t(i)], probes[size_t(i)]->at) / 1000);
    }
  }
  std::printf("audio driver: %s\n", backend.audioOpen() ? backend.audioDriver().c_str() : "(none: silent)");
  printStats("click pushed -> handler", toHandler, "us");
  printStats("handler -> first mixed sample", handlerToMix, "ms");
  printStats("click pushed -> first mixed sample", toMix, "ms");
}

// A long WAV opened (FolderItem::OpenAsSound, which streams a file that long) and played at once, again and again
// from a thread of the course: the time from the open to the first audio callback that mixes a sample of it that
// is not silence. The file is in the page cache after the first round.
void benchOpenToSound(const std::string& path) {
  auto& loop = pf::EventLoop::get();
  constexpr int kRounds = 30;
  std::vector<double> toOpened, toMix;
  pf::Thread opener("ThrOpen", [&] {
    for (int i = 0; i < kRounds; ++i) {
      const auto t0 = Clock::now();
      pf::FolderItemPtr item = pf::GetFolderItem(path);
      pf::SoundPtr sound = item ? item->OpenAsSound() : nullptr;
      if (!sound) {
        std::fprintf(stderr, "talvore_sdl_bench: %s does not open as a sound\n", path.c_str());
        break;
      }
      toOpened.push_back(usSince(t0) / 1000);
      auto probe = playWatched(*sound);
      // Gaps of uneven length, so that opens land at every phase of the audio buffer.
      pf::Thread::running()->Sleep(200 + (i * 7) % 23);
      if (probe->seen) toMix.push_back(usSince(t0, probe->at) / 1000);
      sound->Stop();
      pf::Mixer::get().remove(probe.get());
    }
    pf::Quit(0);
  });
  opener.Run();
  loop.run();
  loop.reset();
  std::printf("long WAV: %s\n", path.c_str());
  printStats("open -> sound opened", toOpened, "ms");
  printStats("open -> first mixed sample", toMix, "ms");
}

int runAll() {
  auto t0 = Clock::now();
  std::string error;
  auto backend = pf::SdlBackend::create(&error);
  if (!backend) {
    std::fprintf(stderr, "talvore_sdl_bench: %s\n", error.c_str());
    return 1;
  }
  double createUs = usSince(t0);
  backend->setTitle("Morvane Talvore bench");
  pf::Framebuffer fb;
  fill(fb, 0x336699);
  auto t1 = Clock::now();
  backend->present(fb);
  double presentUs = usSince(t1);
  std::printf("renderer: %s\n", backend->rendererName().c_str());
  std::printf("%-40s %.1f ms (SdlBackend::create %.1f ms, first present %.1f ms)\n", "start to first frame",
              usSince(g_start) / 1000, createUs / 1000, presentUs / 1000);
  pf::EventLoop::get().setBackend(backend.get());
  benchAnimation(*backend);
  auto pcm = std::make_shared<pf::PcmData>();
  pcm->samples.resize(size_t(pf::kMixRate / 5) * pf::kMixChannels);
  for (size_t i = 0; i < pcm->samples.size(); ++i) pcm->samples[i] = int16_t((i / 2) % 100 < 50 ? 3000 : -3000);
  pf::Sound sound(pcm, "click");
  benchClickToSound(*backend, sound);
  pf::EventLoop::get().setBackend(nullptr);
  return 0;
}

// A cue as the course plays one (a short WAV opened once, started by a click), and a long WAV from its open.
int runLatency(const char* cuePath, const char* longPath) {
  return pf::runWithSdl([&](pf::Backend& screen) {
    auto& backend = static_cast<pf::SdlBackend&>(screen);
    backend.setTitle("Morvane Talvore bench");
    pf::Framebuffer fb;
    fill(fb, 0x336699);
    backend.present(fb);
    pf::FolderItemPtr item = pf::GetFolderItem(cuePath);
    pf::SoundPtr cue = item ? item->OpenAsSound() : nullptr;
    if (!cue) {
      std::fprintf(stderr, "talvore_sdl_bench: %s does not open as a sound\n", cuePath);
      return 1;
    }
    std::printf("cue: %s (%lld ms)\n", cuePath, (long long)cue->durationMs());
    benchClickToSound(backend, *cue);
    benchOpenToSound(longPath);
    return 0;
  });
}

// Plays one sound over and over, as a long recording plays (resident memory is measured outside).
int runSound(const char* path) {
  return pf::runWithSdl([path](pf::Backend& backend) {
    backend.setTitle("Morvane Talvore bench");
    pf::Framebuffer fb;
    fill(fb, 0x336699);
    backend.present(fb);
    pf::FolderItemPtr item = pf::GetFolderItem(path);
    pf::SoundPtr sound = item ? item->OpenAsSound() : nullptr;
    if (!sound) {
      std::fprintf(stderr, "talvore_sdl_bench: %s does not open as a sound\n", path);
      return 1;
    }
    pf::Thread player("ThrSound", [&] {
      for (;;) {
        sound->Play();
        while (sound->IsPlaying()) pf::Thread::running()->Sleep(100);
      }
    });
    player.Run();
    std::printf("sound: playing %s (%lld ms) until SIGTERM\n", path, (long long)sound->durationMs());
    std::fflush(stdout);
    int status = pf::EventLoop::get().run();
    sound->Stop();
    pf::EventLoop::get().reset();
    return status;
  });
}

// Waits as the program does when nothing is due: no timer, no thread, only the window.
int runIdle() {
  return pf::runWithSdl([](pf::Backend& screen) {
    auto* backend = &screen;
    backend->setTitle("Morvane Talvore bench");
    pf::Framebuffer fb;
    fill(fb, 0x336699);
    backend->present(fb);
    std::printf("idle: waiting until SIGTERM\n");
    std::fflush(stdout);
    int status = pf::EventLoop::get().run();
    pf::EventLoop::get().reset();
    return status;
  });
}

// Plays one movie over and over in a 320 by 240 player, as the exit page shows the logo video.
int runVideo(const char* path) {
  return pf::runWithSdl([path](pf::Backend& backend) {
    pf::MoviePtr movie = pf::GetFolderItem(path) ? pf::GetFolderItem(path)->OpenAsMovie() : nullptr;
    if (!movie) {
      std::fprintf(stderr, "talvore_sdl_bench: %s does not open as a movie\n", path);
      return 1;
    }
    pf::Window w;
    w.Title("Morvane Talvore bench");
    auto& panel = w.add<pf::PagePanel>("PagePanel1", 1);
    panel.setRect(0, 0, 640, 480);
    auto& player = w.add<pf::MoviePlayer>("MoviePlayer1", pf::kNoIndex);
    player.setRect(160, 120, 320, 240);
    player.Visible(true);
    player.Movie(movie);
    player.onStop = [](pf::MoviePlayer& p) { p.Play(); };
    pf::attachWindow(w, backend);
    player.Play();
    std::printf("video: playing %s (%dx%d) until SIGTERM\n", path, movie->width(), movie->height());
    std::fflush(stdout);
    int status = pf::EventLoop::get().run();
    player.Close();
    pf::EventLoop::get().reset();
    return status;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "idle") == 0) return runIdle();
  if (argc > 2 && std::strcmp(argv[1], "video") == 0) return runVideo(argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "sound") == 0) return runSound(argv[2]);
  if (argc > 3 && std::strcmp(argv[1], "latency") == 0) return runLatency(argv[2], argv[3]);
  if (argc > 1) {
    std::fprintf(stderr,
                 "usage: talvore_sdl_bench [idle | video FILE.AVI | sound FILE.WAV | latency CUE.WAV LONG.WAV]\n");
    return 2;
  }
  return runAll();
}
