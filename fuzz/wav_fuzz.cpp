// libFuzzer entry point for the WAV decoder. Built by the fuzz preset; scripts/fuzz runs it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pcm = pf::decodeWav(std::span<const uint8_t>(data, size));
  if (pcm && (pcm->frames() == 0 || pcm->samples.size() % pf::kMixChannels != 0)) __builtin_trap();
  // Kept as the file holds it, the same file is taken or refused alike and converts to the same samples.
  const auto kept = pf::decodeWavSamples(std::span<const uint8_t>(data, size));
  if ((kept != nullptr) != (pcm != nullptr)) __builtin_trap();
  if (pcm) {
    if (kept->frames() != pcm->frames()) __builtin_trap();
    std::vector<int16_t> out(kept->frames() * pf::kMixChannels);
    kept->render(0, kept->frames(), out.data());
    if (out != pcm->samples) __builtin_trap();
  }
  return 0;
}
