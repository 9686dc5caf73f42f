// libFuzzer harness for the BMP decoder. Built by the fuzz preset; scripts/fuzz runs it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pf::PicturePtr pic = pf::decodeBmp(std::span<const uint8_t>(data, size));
  if (pic) {
    // A decoded picture is within the limits and opaque everywhere.
    if (pic->Width() <= 0 || pic->Width() > pf::kMaxPictureSide || pic->Height() <= 0 ||
        pic->Height() > pf::kMaxPictureSide || pic->Depth() != 32)
      std::abort();
    const size_t n = size_t(pic->Width()) * size_t(pic->Height());
    for (size_t i = 0; i < n; ++i)
      if ((pic->pixels()[i] >> 24) != 0xFF) std::abort();
  }
  // Opened to be decoded on first use, the same file is taken or refused alike and gives the same pixels.
  const pf::PicturePtr opened = pf::openBmp(std::vector<uint8_t>(data, data + size));
  if ((opened != nullptr) != (pic != nullptr)) std::abort();
  if (pic) {
    if (opened->Width() != pic->Width() || opened->Height() != pic->Height()) std::abort();
    const size_t n = size_t(pic->Width()) * size_t(pic->Height());
    for (size_t i = 0; i < n; ++i)
      if (opened->pixels()[i] != pic->pixels()[i]) std::abort();
  }
  return 0;
}
