// Mixing cost: ten sounds playing together for one second, pulled in the audio device's 512-frame buffers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/media/sound.h"

namespace {

// Builds an interleaved stereo sine tone of the given frame count at the mix rate, peaking at
// 6000, with the right channel the negation of the left.
std::shared_ptr<const pf::PcmData> toneOf(double hz, size_t frames) {
  auto p = std::make_shared<pf::PcmData>();
  p->samples.resize(frames * pf::kMixChannels);
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(6000 * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / pf::kMixRate));
    p->samples[2 * i] = v;
    p->samples[2 * i + 1] = static_cast<int16_t>(-v);
  }
  return p;
}

void BM_MixTenSoundsForOneSecond(benchmark::State& state) {
  constexpr size_t kBuffer = 512;
  pf::Mixer& mixer = pf::Mixer::get();
  // Empties the mixer so that sources left by an earlier benchmark add nothing to these passes.
  mixer.clear();
  std::vector<std::unique_ptr<pf::Sound>> sounds;
  for (int i = 0; i < 10; ++i) {
    sounds.push_back(std::make_unique<pf::Sound>(toneOf(220.0 + 55 * i, pf::kMixRate), "tone"));
    // With scaled on, the volumes run 50, 60 … 140, so the sixth tone (i = 5) still plays at 100.
    sounds.back()->Volume(state.range(0) ? 50 + 10 * i : 100);  // 100 takes the mixer's unscaled path
  }
  std::vector<int16_t> out(kBuffer * pf::kMixChannels);
  for (auto _ : state) {
    for (auto& s : sounds) s->Play();
    // Rounds up to whole buffers: at a rate of 44100 that is 87 buffers, 44544 frames.
    for (size_t done = 0; done < static_cast<size_t>(pf::kMixRate); done += kBuffer) {
      mixer.mix(out.data(), kBuffer);
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Counts one second of frames per pass, so items per second reads as mixed frames per second.
  state.SetItemsProcessed(state.iterations() * pf::kMixRate);
  sounds.clear();
}
BENCHMARK(BM_MixTenSoundsForOneSecond)->Arg(0)->Arg(1)->ArgName("scaled")->Unit(benchmark::kMicrosecond);

}  // namespace
