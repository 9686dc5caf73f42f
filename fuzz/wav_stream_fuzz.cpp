// libFuzzer harness for WAV files read as they play: the stream must give what the whole-file decoder gives,
// frame for frame, and never read outside its buffers. Built by the fuzz preset; scripts/fuzz runs it.
// The input goes to an anonymous in-memory file, which the stream reads as it would a file on the disc.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("wav", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != ssize_t(size)) {
    ::close(fd);
    return 0;
  }
  const auto stream = pf::WavStream::open(fd);
  const auto whole = pf::decodeWav(std::span<const uint8_t>(data, size));
  // Whatever the whole-file decoder takes, the stream takes, at the same length and with the same samples. The
  // stream may take more (a damaged block past the first ends it early); it then gives a prefix of no more frames.
  if (whole && !stream) __builtin_trap();
  if (!stream) return 0;
  if (whole && stream->frames() != whole->frames()) __builtin_trap();
  pf::WavStream::Cursor cursor(stream);
  std::vector<int16_t> buf(777 * pf::kMixChannels);
  size_t at = 0;
  while (!cursor.done()) {
    const size_t got = cursor.read(buf.data(), 777);
    if (got == 0 || at + got > stream->frames()) __builtin_trap();
    if (whole)
      for (size_t i = 0; i < got * pf::kMixChannels; ++i)
        if (buf[i] != whole->samples[at * pf::kMixChannels + i]) __builtin_trap();
    at += got;
  }
  if (whole && at != whole->frames()) __builtin_trap();
  // Passing over the sound ends on the same frame.
  pf::WavStream::Cursor skipper(stream);
  size_t skipped = 0;
  while (!skipper.done()) skipped += skipper.skip(1000);
  if (skipped != at) __builtin_trap();
  return 0;
}
