// What hostile content costs the loop: a label given a megabyte of text, and the largest WAV file a sound takes,
// opened and played for a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/folder_item.h"
#include "platform/media/sound.h"
#include "platform/ui/text_render.h"

namespace {

// A label of the opening (139 by 113, 19 pixels) given one megabyte of: 0 one word, 1 zero-width spaces, 2 spaces,
// 3 empty lines; 4 is the word in a single-line label. Each pass changes the first letter and the height, so the
// cache never answers.
void BM_LabelOfAMegabyte(benchmark::State& state) {
  const size_t mib = size_t(1) << 20;
  std::string text;
  switch (state.range(0)) {
    case 0: text.assign(mib, 'W'); break;
    case 1: text = "a"; for (size_t i = 0; i < mib / 3; ++i) text += "\xE2\x80\x8B"; break;
    case 2: text.assign(mib, ' '); break;
    case 3: text = "a"; for (size_t i = 0; i < mib / 2; ++i) text += "\r\n"; break;
    case 4: text.assign(mib, 'W'); break;
  }
  pf::TextStyle style;
  style.size = 19;
  style.multiline = state.range(0) != 4;
  uint64_t pass = 0;
  for (auto _ : state) {
    text.front() = char('a' + pass++ % 26);
    benchmark::DoNotOptimize(pf::renderText(text, style, 139, 113 + int(pass / 26 % 8)));
  }
}
BENCHMARK(BM_LabelOfAMegabyte)->DenseRange(0, 4)->ArgName("kind")->Unit(benchmark::kMillisecond);

// A 64 MiB WAV of 8-bit mono at 44.1 kHz (25 minutes, the longest a sound may be): opened through its folder item,
// then one second of it mixed in the audio device's 512-frame buffers.
void BM_OpenAndPlayTheLargestWav(benchmark::State& state) {
  const std::string path = std::filesystem::temp_directory_path() / ("talvore_bench_" + std::to_string(::getpid()) + ".wav");
  {
    const uint32_t n = (uint32_t(64) << 20) - 44;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4), put32(36 + n), out.write("WAVEfmt ", 8), put32(16);
    put16(1), put16(1), put32(44100), put32(44100), put16(1), put16(8);
    out.write("data", 4), put32(n);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(128 + (i / 50 % 2 ? 40 : -40));
    for (uint32_t left = n; left > 0;) {
      const uint32_t w = std::min<uint32_t>(left, uint32_t(chunk.size()));
      out.write(chunk.data(), w);
      left -= w;
    }
  }
  std::vector<int16_t> buf(512 * pf::kMixChannels);
  for (auto _ : state) {
    pf::SoundPtr s = pf::GetFolderItem(path)->OpenAsSound();
    if (!s) {
      state.SkipWithError("the WAV did not open");
      break;
    }
    s->Play();
    for (int k = 0; k < pf::kMixRate / 512; ++k) pf::Mixer::get().mix(buf.data(), 512);
    benchmark::DoNotOptimize(buf.data());
  }
  pf::Mixer::get().clear();
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenAndPlayTheLargestWav)->Unit(benchmark::kMillisecond);

}  // namespace
