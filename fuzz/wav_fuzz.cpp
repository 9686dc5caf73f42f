// libFuzzer entry point for the WAV decoder. Built by the fuzz preset; scripts/fuzz runs it.
#include <cstddef>
#include <cstdint>

#include "platform/media/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pcm = pf::decodeWav(std::span<const uint8_t>(data, size));
  if (pcm && (pcm->frames() == 0 || pcm->samples.size() % pf::kMixChannels != 0)) __builtin_trap();
  return 0;
}
