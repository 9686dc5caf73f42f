// Writes BMP files for tests.
#include "support/bmp_writer.h"

#include <algorithm>
#include <bit>
#include <fstream>

namespace fixtures {

namespace {

using Bytes = std::vector<uint8_t>;

// All fields are written little-endian, low byte first.
void put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

uint32_t compressionOf(const BmpLayout& l) {
  // Maps the encoding to the BMP compression field: 0 for BI_RGB, 1 for BI_RLE8, 2 for BI_RLE4 and
  // 3 for BI_BITFIELDS.
  switch (l.encoding) {
    case BmpEncoding::Rle8:
      return 1;
    case BmpEncoding::Rle4:
      return 2;
    case BmpEncoding::BitFields:
      return 3;
    case BmpEncoding::Rgb:
      break;
  }
  return 0;
}

// Places an 8-bit channel value into a mask, keeping the value's top bits.
uint32_t packChannel(uint32_t v8, uint32_t mask) {
  // An empty mask means the channel is not stored.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  // For mask 0x07E0, shift is 5 and bits is 6, so 0xFF becomes 0x3F and lands as 0x07E0. A mask
  // wider than 8 bits shifts the value up instead.
  const int bits = std::bit_width(mask >> shift);
  const uint32_t v = bits >= 8 ? v8 << (bits - 8) : v8 >> (8 - bits);
  return (v << shift) & mask;
}

uint32_t packPixel(uint32_t argb, const std::array<uint32_t, 3>& m) {
  // The argb input holds red in bits 16..23, green in 8..15 and blue in 0..7; alpha is dropped.
  return packChannel((argb >> 16) & 0xFF, m[0]) | packChannel((argb >> 8) & 0xFF, m[1]) | packChannel(argb & 0xFF, m[2]);
}

// Rows are padded to whole 32-bit words: 5 pixels at 4 bits (20 bits) take 4 bytes, and 3 pixels
// at 24 bits (72 bits) take 12 bytes.
size_t strideOf(const BmpLayout& l) { return (size_t(l.width) * size_t(l.bits) + 31) / 32 * 4; }

// Stored row r (0 = first in the file) is image row imageRow(r) (0 = top).
int imageRow(const BmpLayout& l, int r) { return l.topDown ? r : l.height - 1 - r; }

// An encoded run is a count byte followed by the index; with RLE4 the byte holds two 4-bit indices
// that alternate over the run.
void appendRun(Bytes& out, int count, uint8_t a, uint8_t b, bool rle4) {
  out.push_back(uint8_t(count));
  out.push_back(rle4 ? uint8_t(a << 4 | (b & 0xF)) : a);
}

// Encodes one row: runs of 3 or more equal indices as encoded runs, the rest as absolute runs (at least 3 long;
// shorter leftovers go out as encoded runs of one or two).
void encodeRleRow(Bytes& out, const std::vector<uint8_t>& row, bool rle4) {
  const size_t n = row.size();
  auto runAt = [&](size_t i) {
    size_t j = i;
    while (j < n && row[j] == row[i] && j - i < 255) ++j;
    return j - i;
  };
  size_t i = 0;
  while (i < n) {
    const size_t run = runAt(i);
    if (run >= 3) {
      appendRun(out, int(run), row[i], row[i], rle4);
      i += run;
      continue;
    }
    size_t j = i;
    while (j < n && runAt(j) < 3 && j - i < 255) ++j;
    const size_t len = j - i;
    // After the 0 escape, lengths 0, 1 and 2 are the end-of-line, end-of-bitmap and delta codes,
    // so literals shorter than 3 cannot be written in absolute mode.
    if (len < 3) {
      for (size_t k = i; k < j; ++k) appendRun(out, 1, row[k], row[k], rle4);
    } else {
      out.push_back(0);
      out.push_back(uint8_t(len));
      Bytes data;
      for (size_t k = i; k < j; ++k) {
        if (!rle4) {
          data.push_back(row[k]);
        } else if ((k - i) % 2 == 0) {
          // RLE4 packs the first pixel of each pair into the high nibble.
          data.push_back(uint8_t(row[k] << 4));
        } else {
          data.back() |= row[k] & 0xF;
        }
      }
      // Absolute-mode data is padded to an even number of bytes.
      if (data.size() % 2) data.push_back(0);
      out.insert(out.end(), data.begin(), data.end());
    }
    i = j;
  }
}

}  // namespace

std::array<uint32_t, 3> bmpMasks(const BmpLayout& l) {
  // Any non-zero mask in the layout makes all three masks be used exactly as given.
  if (l.masks[0] || l.masks[1] || l.masks[2]) return l.masks;
  // The default masks are 5-6-5 for 16 bits and 8-8-8 otherwise.
  if (l.bits == 16) return {0xF800, 0x07E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

std::vector<uint8_t> bmpFile(const BmpLayout& l, std::span<const uint8_t> pixelData) {
  // A 12-byte header is the core format, with 16-bit width and height and 3-byte palette entries.
  const bool core = l.headerSize == 12;
  const bool fields = l.encoding == BmpEncoding::BitFields;
  const size_t entry = core ? 3 : 4;
  // With a 40-byte header, the bitfield masks follow it as three extra words; larger headers hold
  // them inside.
  const size_t masksAfter = (fields && l.headerSize == 40) ? 12 : 0;
  // Pixel data starts after the 14-byte file header, the info header, any trailing masks and the
  // palette.
  const size_t offset = 14 + size_t(l.headerSize) + masksAfter + l.palette.size() * entry;

  Bytes out;
  out.push_back('B');
  out.push_back('M');
  put32(out, uint32_t(offset + pixelData.size()));
  put32(out, 0);
  put32(out, uint32_t(offset));

  put32(out, uint32_t(l.headerSize));
  if (core) {
    put16(out, uint32_t(l.width));
    put16(out, uint32_t(l.height));
    put16(out, 1);
    put16(out, uint32_t(l.bits));
  } else {
    put32(out, uint32_t(l.width));
    // A negative height marks rows stored top row first.
    put32(out, uint32_t(l.topDown ? -l.height : l.height));
    put16(out, 1);
    put16(out, uint32_t(l.bits));
    put32(out, compressionOf(l));
    put32(out, uint32_t(pixelData.size()));
    put32(out, 2835);  // 72 dpi in pixels per metre
    put32(out, 2835);
    // The number of colours used is the palette's size; the important-colours count is 0.
    put32(out, uint32_t(l.palette.size()));
    put32(out, 0);
    const auto m = bmpMasks(l);
    if (l.headerSize > 40) {
      // V4/V5: masks (red, green, blue, alpha), then the colour space "sRGB" and zeros for the rest.
      put32(out, fields ? m[0] : 0);
      put32(out, fields ? m[1] : 0);
      put32(out, fields ? m[2] : 0);
      put32(out, 0);
      put32(out, 0x73524742);
      // Pads the header with zeros to exactly headerSize bytes after the 14-byte file header.
      out.resize(14 + size_t(l.headerSize), 0);
    } else if (fields) {
      for (uint32_t v : m) put32(out, v);
    }
  }
  // Palette entries are 0xRRGGBB values, stored as blue, green, red, plus a zero byte except in
  // the core format.
  for (uint32_t c : l.palette) {
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c >> 16));
    if (!core) out.push_back(0);
  }
  out.insert(out.end(), pixelData.begin(), pixelData.end());
  return out;
}

std::vector<uint8_t> rleStream(int width, const std::vector<std::vector<uint8_t>>& rows, bool rle4) {
  Bytes out;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<uint8_t> row = rows[r];
    // Rows shorter than the width are padded with index 0, and longer ones are cut.
    row.resize(size_t(width), 0);
    encodeRleRow(out, row, rle4);
    // Rows are separated by the end-of-line code 0 0; the last row is followed by the
    // end-of-bitmap code 0 1 instead.
    if (r + 1 < rows.size()) {
      out.push_back(0);
      out.push_back(0);
    }
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

std::vector<uint8_t> encodeIndexedBmp(const BmpLayout& l, std::span<const uint8_t> indices) {
  auto at = [&](int x, int y) -> uint8_t {
    const size_t i = size_t(y) * size_t(l.width) + size_t(x);
    // Positions past the end of `indices` read as index 0.
    return i < indices.size() ? indices[i] : 0;
  };
  Bytes data;
  if (l.encoding == BmpEncoding::Rle8 || l.encoding == BmpEncoding::Rle4) {
    std::vector<std::vector<uint8_t>> rows;
    // Rows are collected in file order, so a bottom-up layout encodes the bottom image row first.
    for (int r = 0; r < l.height; ++r) {
      std::vector<uint8_t> row;
      for (int x = 0; x < l.width; ++x) row.push_back(at(x, imageRow(l, r)));
      rows.push_back(row);
    }
    data = rleStream(l.width, rows, l.encoding == BmpEncoding::Rle4);
  } else {
    const size_t stride = strideOf(l);
    // The buffer starts zeroed so that the OR packing below works and the row padding stays zero.
    data.assign(stride * size_t(l.height), 0);
    for (int r = 0; r < l.height; ++r) {
      uint8_t* row = data.data() + size_t(r) * stride;
      for (int x = 0; x < l.width; ++x) {
        const uint8_t v = at(x, imageRow(l, r));
        if (l.bits == 8) {
          row[x] = v;
        } else if (l.bits == 4) {
          // In 4-bit rows, even x takes the high nibble; in 1-bit rows, the leftmost pixel takes
          // the most significant bit.
          row[x / 2] |= uint8_t((v & 0xF) << (x % 2 ? 0 : 4));
        } else {
          row[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
        }
      }
    }
  }
  return bmpFile(l, data);
}

std::vector<uint8_t> encodeBmp(const BmpLayout& layout, std::span<const uint32_t> argb) {
  BmpLayout l = layout;
  auto at = [&](int x, int y) -> uint32_t {
    const size_t i = size_t(y) * size_t(l.width) + size_t(x);
    return i < argb.size() ? argb[i] : 0;
  };

  if (l.bits <= 8) {
    // When no palette is given, one is built from the distinct colours in the order they first
    // appear, with alpha ignored.
    if (l.palette.empty()) {
      for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
          const uint32_t c = at(x, y) & 0xFFFFFF;
          if (std::find(l.palette.begin(), l.palette.end(), c) == l.palette.end()) l.palette.push_back(c);
        }
      }
    }
    std::vector<uint8_t> indices;
    for (int y = 0; y < l.height; ++y) {
      for (int x = 0; x < l.width; ++x) {
        const auto it = std::find(l.palette.begin(), l.palette.end(), at(x, y) & 0xFFFFFF);
        // A colour missing from a given palette maps to index 0.
        indices.push_back(it == l.palette.end() ? 0 : uint8_t(it - l.palette.begin()));
      }
    }
    return encodeIndexedBmp(l, indices);
  }

  const size_t stride = strideOf(l);
  const std::array<uint32_t, 3> masks =
      l.encoding == BmpEncoding::BitFields ? bmpMasks(l) : std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F};
  Bytes data(stride * size_t(l.height), 0);
  for (int r = 0; r < l.height; ++r) {
    uint8_t* row = data.data() + size_t(r) * stride;
    for (int x = 0; x < l.width; ++x) {
      const uint32_t c = at(x, imageRow(l, r));
      if (l.bits == 24) {
        // 24-bit pixels are stored as blue, green, red.
        row[3 * x] = uint8_t(c);
        row[3 * x + 1] = uint8_t(c >> 8);
        row[3 * x + 2] = uint8_t(c >> 16);
        continue;
      }
      // 32-bit BI_RGB leaves the fourth byte 0, which readers take as opaque.
      const uint32_t v = (l.bits == 32 && l.encoding == BmpEncoding::Rgb) ? (c & 0xFFFFFF) : packPixel(c, masks);
      // Stores the packed value's low bits / 8 bytes, low byte first.
      for (int k = 0; k < l.bits / 8; ++k) row[size_t(x) * size_t(l.bits / 8) + size_t(k)] = uint8_t(v >> (8 * k));
    }
  }
  return bmpFile(l, data);
}

bool writeBmpFile(const std::string& path, std::span<const uint8_t> bytes) {
  // Truncates any existing file; false means the file could not be opened or the write failed.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace fixtures
