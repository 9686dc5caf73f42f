// libFuzzer harness for label layout: renderText on any bytes, in any style, into a picture of any label size.
//
// An input is six bytes of style and size, then the text:
//   byte 0  bits 0-1 alignment (3 reads as centred), bit 2 multiline, bits 3-5 bold, italic, underline,
//           bits 6-7 the font: "Times New Roman", "Arial", "Courier" or a name no font has
//   byte 1  the text size, minus 8 (sizes of zero and below take the default)
//   bytes 2-5  width and height, little-endian, each modulo 700 (zero is refused)
// Built by the fuzz preset; scripts/fuzz runs it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui/text_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const char* const kFonts[] = {"Times New Roman", "Arial", "Courier", "No Such Font"};
  pf::TextStyle style;
  style.align = data[0] & 3;
  if (style.align == 3) style.align = 1;
  style.multiline = data[0] & 4;
  style.bold = data[0] & 8;
  style.italic = data[0] & 16;
  style.underline = data[0] & 32;
  style.font = kFonts[data[0] >> 6];
  style.size = int(data[1]) - 8;
  style.color = pf::Color{uint8_t(data[1] ^ 0x5A), 0x80, uint8_t(data[0])};
  const int w = (data[2] | data[3] << 8) % 700;
  const int h = (data[4] | data[5] << 8) % 700;
  const std::string text(reinterpret_cast<const char*>(data) + 6, size - 6);

  const pf::PicturePtr pic = pf::renderText(text, style, w, h);
  if (w == 0 || h == 0) {
    if (pic) std::abort();  // a label of no size has no picture
    return 0;
  }
  // A picture of exactly the label's size, every pixel the text colour or transparent.
  if (!pic || pic->Width() != w || pic->Height() != h) std::abort();
  const uint32_t ink = pf::argb(style.color);
  const size_t n = size_t(w) * size_t(h);
  for (size_t i = 0; i < n; ++i)
    if (pic->pixels()[i] != ink && pic->pixels()[i] != pf::kTransparent) std::abort();
  // The same text again draws the same picture (whether or not the cache kept it).
  const pf::PicturePtr again = pf::renderText(text, style, w, h);
  if (!again || (again != pic && !std::equal(pic->pixels(), pic->pixels() + n, again->pixels()))) std::abort();
  return 0;
}
