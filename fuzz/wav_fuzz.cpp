// libFuzzer entry point for the WAV decoder. Not part of the normal build; from the top of the tree:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/wav_fuzz.cpp
//       src/platform/media/wav.cpp -o wav_fuzz
// Seed it with small files of each format (tests/support/wav_writer.h makes them).
#include <cstddef>
#include <cstdint>

#include "platform/media/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pcm = pf::decodeWav(std::span<const uint8_t>(data, size));
  if (pcm && (pcm->frames() == 0 || pcm->samples.size() % pf::kMixChannels != 0)) __builtin_trap();
  return 0;
}
