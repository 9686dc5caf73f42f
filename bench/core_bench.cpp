// Benchmarks of the platform core: fiber switches, compositing a full page, and a long virtual run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/core/event_loop.h"
#include "platform/core/fiber.h"
#include "platform/media/sound.h"
#include "platform/ui/window.h"

namespace {

// One resume into a fiber and one suspend back out.
void BM_FiberRoundTrip(benchmark::State& state) {
  bool stop = false;
  pf::Fiber f([&] {
    while (!stop) pf::Fiber::suspend();
  });
  for (auto _ : state) f.resume();
  stop = true;
  f.resume();
}
BENCHMARK(BM_FiberRoundTrip);

// A page of 45 controls: a full-window picture, 30 hot spots with pictures, 10 labels, 4 empty canvases.
void BM_ComposeFullPage(benchmark::State& state) {
  pf::Harness h;
  pf::Window w;
  auto& panel = w.add<pf::PagePanel>("PagePanel1", 1);
  panel.setRect(0, 0, 640, 480);
  auto& page = w.add<pf::Canvas>("cnvPage", pf::kNoIndex);
  page.setRect(0, 0, 640, 480);
  page.place(&panel, 0);
  page.Backdrop(std::make_shared<pf::Picture>(640, 480, 32, 0xFF336699u));
  for (int k = 0; k < 30; ++k) {
    auto& c = w.add<pf::Canvas>("btn" + std::to_string(k), pf::kNoIndex);
    c.setRect(20 + (k % 6) * 100, 20 + (k / 6) * 80, 90, 60);
    c.place(&page, 0);
    c.Backdrop(std::make_shared<pf::Picture>(90, 60, 32, 0xFF000000u | uint32_t(k * 8000)));
  }
  for (int k = 0; k < 10; ++k) {
    auto& l = w.add<pf::StaticText>("Lab" + std::to_string(k), pf::kNoIndex);
    l.setRect(20 + (k % 2) * 300, 420 + (k / 2) * 10, 280, 30);
    l.place(&page, 0);
    l.TextSize(16);
    l.Text("Label number " + std::to_string(k));
  }
  for (int k = 0; k < 3; ++k) {
    auto& c = w.add<pf::Canvas>("empty" + std::to_string(k), pf::kNoIndex);
    c.setRect(k * 10, k * 10, 50, 50);
    c.place(&page, 0);
  }
  pf::Framebuffer fb;
  w.compose(fb);  // labels rendered once and cached, as they are on screen
  for (auto _ : state) {
    w.compose(fb);
    benchmark::DoNotOptimize(fb.pixels.data());
  }
}
BENCHMARK(BM_ComposeFullPage)->Unit(benchmark::kMicrosecond);

// Ten minutes of virtual time: 37 threads sleeping in 50-250 ms steps, with sounds playing.
void BM_TenVirtualMinutes(benchmark::State& state) {
  for (auto _ : state) {
    pf::Harness h;
    auto pcm = std::make_shared<pf::PcmData>();
    pcm->samples.assign(size_t(44100) * 2, 1000);  // one second
    std::vector<std::unique_ptr<pf::Sound>> sounds;
    for (int k = 0; k < 4; ++k) sounds.push_back(std::make_unique<pf::Sound>(pcm, "s" + std::to_string(k)));
    std::vector<std::unique_ptr<pf::Thread>> threads;
    for (int k = 0; k < 37; ++k) {
      threads.push_back(std::make_unique<pf::Thread>("T" + std::to_string(k), nullptr));
      pf::Thread* t = threads.back().get();
      t->setBody([t, k, &sounds, &h] {
        int step = 50 + (k * 37) % 201;
        while (h.now() < 600'000) {
          t->Sleep(step);
          if (k < 4 && !sounds[size_t(k)]->IsPlaying()) sounds[size_t(k)]->Play();
          pf::yieldThread();
        }
      });
      t->Run();
    }
    h.runFor(600'000);
    pf::EventLoop::get().shutdown();
  }
}
BENCHMARK(BM_TenVirtualMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
