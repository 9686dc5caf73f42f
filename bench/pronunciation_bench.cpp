// Benchmarks of the pronunciation page on the demo content (build/demo), run by hand:
//   - a recording, from opening its file to its first sample in the audio device's callback;
//   - an example video, from opening its file to its first frame drawn into the video area's size;
//   - the CPU that the Phoneme and More players spend asking every 30 ms whether their recording still plays.
// The recording is timed against a real SDL audio device (SDL's dummy driver unless SDL_AUDIODRIVER says
// otherwise) that pulls the mixer in 512-frame buffers, as the program's own does.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/core/event_loop.h"
#include "platform/files/folder_item.h"
#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"
#include "platform/ui/movie_draw.h"
#include "shell/cues.h"

namespace {

using Clock = std::chrono::steady_clock;

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Points the disc resolver at the demo disc beside the build's resources folder, unless TALVORE_VOLUMES does.
bool useDemoDisc(benchmark::State& state) {
  if (!std::getenv("TALVORE_VOLUMES")) {
    pf::FolderItemPtr res = pf::ResourcesFolder();
    if (res) pf::setVolumesRoot((std::filesystem::path(res->path()).parent_path() / "demo").string());
  }
  if (!pf::GetFolderItem("/Volumes/Untitled/WAV/P01.WAV")->Exists()) {
    state.SkipWithError("no demo disc: build the demo content, or set TALVORE_VOLUMES");
    return false;
  }
  return true;
}

// The median, the 95th percentile and the worst of the samples, as counters.
void reportSpread(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["worst_ms"] = ms.back();
}

// Mixed beside the recording in the same pass of the callback: notes when the device first took the recording.
struct Probe : pf::MixSource {
  std::atomic<bool> seen{false};
  Clock::time_point at;
  bool mixInto(int32_t*, size_t) override {
    if (!seen.load()) {
      at = Clock::now();
      seen.store(true);
    }
    return false;
  }
};

void SDLCALL pullMixer(void*, Uint8* stream, int len) {
  pf::Mixer::get().mix(reinterpret_cast<int16_t*>(stream), size_t(len) / (sizeof(int16_t) * pf::kMixChannels));
}

// The presentation's first step and the Phoneme and More players' middle one: open a recording of the disc and
// play it. Timed until the audio device's callback mixes its first sample; the mean is reported, and the median,
// the 95th percentile and the worst.
void BM_RecordingOpenToFirstSampleInDevice(benchmark::State& state) {
  if (!useDemoDisc(state)) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = pf::kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = pf::kMixChannels;
  want.samples = 512;
  want.callback = pullMixer;
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) {
    state.SkipWithError(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(dev, 0);
  const char* names[] = {"P01.WAV", "P17.WAV", "P012T.WAV", "APOST.WAV", "P26.WAV", "P033T.WAV"};
  std::vector<double> samples;
  size_t k = 0;
  for (auto _ : state) {
    // Uneven gaps, so that the Play lands at every phase of the device's buffer.
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + (k * 1700) % 11000));
    const Clock::time_point t0 = Clock::now();
    pf::FolderItemPtr file = pf::GetDataItem("/Volumes/Untitled/WAV/", names[k++ % std::size(names)]);
    pf::SoundPtr s = file ? file->OpenAsSound() : nullptr;
    auto probe = std::make_shared<Probe>();
    {
      std::lock_guard lk(pf::Mixer::get().lock());
      if (s) s->Play();
      pf::Mixer::get().add(probe);
    }
    while (!probe->seen.load()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double ms = std::chrono::duration<double, std::milli>(probe->at - t0).count();
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
    if (s) s->Stop();
  }
  reportSpread(state, samples);
  SDL_CloseAudioDevice(dev);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  pf::Mixer::get().clear();
}
BENCHMARK(BM_RecordingOpenToFirstSampleInDevice)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The example video: opening the file (which checks that it decodes), starting a play (its sound decoded whole
// and handed to the mixer) and the first frame decoded and drawn at the video area's size, 235 by 174.
void BM_ExampleVideoOpenToFirstFrame(benchmark::State& state) {
  if (!useDemoDisc(state)) return;
  const char* names[] = {"B002.AVI", "R009.AVI", "105.AVI", "CU005.AVI"};
  pf::Framebuffer area;
  std::vector<double> samples;
  size_t k = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    pf::FolderItemPtr file = pf::GetDataItem("/Volumes/Untitled/AVI/", names[k++ % std::size(names)]);
    pf::MoviePtr movie = file ? file->OpenAsMovie() : nullptr;
    if (!movie) {
      state.SkipWithError("a demo video does not open");
      return;
    }
    std::unique_ptr<pf::MovieSession> session = movie->start();
    session->startAudio();
    session->advanceTo(std::max<int64_t>(0, session->nextFrameMs()));
    if (const auto frame = session->frame()) pf::drawMovieFrame(area, pf::Rect{0, 0, 640, 480}, *frame, {0, 0, 235, 174});
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
    session->stop();
  }
  reportSpread(state, samples);
  pf::Mixer::get().clear();
}
BENCHMARK(BM_ExampleVideoOpenToFirstFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The Phoneme and More players' wait: asking IsPlaying and sleeping 30 ms, for one minute of a recording, on the
// virtual clock. The CPU time of one iteration over 60 s of waiting is the share of a core the wait costs (the
// real clock adds only the wait for the next deadline, which uses no CPU).
void BM_ThirtyMsPollingForOneMinute(benchmark::State& state) {
  auto pcm = std::make_shared<pf::PcmData>();
  pcm->samples.assign(size_t(pf::kMixRate) * 60 * pf::kMixChannels, 0);
  double cpuSeconds = 0;
  for (auto _ : state) {
    pf::Harness h;
    auto recording = std::make_shared<pf::Sound>(pcm, "minute");
    pf::Thread player("ThrPhonePlayer3", nullptr);
    player.setBody([&] {
      recording->Volume(200);
      recording->Play();
      talvore::waitSound(player, recording, 30);
    });
    const double before = processCpuSeconds();
    player.Run();
    h.runUntilIdle();
    cpuSeconds += processCpuSeconds() - before;
    if (h.now() < 60'000) state.SkipWithError("the wait did not last the minute");
  }
  state.counters["core_percent"] = 100 * cpuSeconds / (60.0 * double(state.iterations()));
}
BENCHMARK(BM_ThirtyMsPollingForOneMinute)->Unit(benchmark::kMillisecond);

}  // namespace
