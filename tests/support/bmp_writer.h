// BMP fixtures made by code: every format the decoder reads, and the raw pieces to build broken files from.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fixtures {

enum class BmpEncoding {
  Rgb,        // uncompressed (BI_RGB): 1, 4, 8 bits with a palette; 16 bits are 555
  Rle8,       // 8 bits, run-length encoded
  Rle4,       // 4 bits, run-length encoded
  BitFields,  // 16 or 32 bits with colour masks
};

struct BmpLayout {
  int width = 0;
  int height = 0;  // rows; always positive here, `topDown` picks the order
  int bits = 24;
  BmpEncoding encoding = BmpEncoding::Rgb;
  bool topDown = false;
  // 12 writes the OS/2 core header (1, 4, 8 and 24 bits, 3-byte palette entries); 40, 108 or 124 the Windows
  // info headers (the masks of BitFields follow a 40-byte header and sit inside the larger ones).
  int headerSize = 40;
  // 0x00RRGGBB entries for 1, 4 and 8 bits. encodeBmp builds it from the image's colours when empty.
  std::vector<uint32_t> palette;
  // Red, green, blue masks for BitFields; zeros pick 565 for 16 bits and 0x00FF0000/0xFF00/0xFF for 32 bits.
  std::array<uint32_t, 3> masks{0, 0, 0};
};

// The masks BitFields writes for `layout` (its own, or the defaults).
std::array<uint32_t, 3> bmpMasks(const BmpLayout& layout);

// A whole file around pixel data that is already encoded: rows as stored (padded, in the stored order) or an RLE
// stream. The palette is written as given, biClrUsed is its size.
std::vector<uint8_t> bmpFile(const BmpLayout& layout, std::span<const uint8_t> pixelData);

// Encodes an image of 0xAARRGGBB pixels given top row first, width * height of them. Palette formats map each
// colour to its palette entry (the first that matches in RGB; entry 0 if none does). 16-bit and masked formats
// keep the top bits of each channel. RLE streams use encoded and absolute runs, an end of line after each row
// but the last and an end-of-bitmap marker.
std::vector<uint8_t> encodeBmp(const BmpLayout& layout, std::span<const uint32_t> argb);

// Encodes palette indices given top row first (1, 4 and 8 bits, Rgb or RLE); indices may lie beyond the palette.
std::vector<uint8_t> encodeIndexedBmp(const BmpLayout& layout, std::span<const uint8_t> indices);

// The RLE stream encodeIndexedBmp writes, in stored row order (`rows` as given, first row first).
std::vector<uint8_t> rleStream(int width, const std::vector<std::vector<uint8_t>>& rows, bool rle4);

// Writes `bytes` to `path`; false when it cannot.
bool writeBmpFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace fixtures
