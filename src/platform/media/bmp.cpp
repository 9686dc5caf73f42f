// The BMP decoder. It reads the file from a span and checks every offset against the span's size before it reads,
// so that a corrupt or truncated file gives nil and never reads past the end.
//
// Accepted: the 14-byte file header ("BM"), then an OS/2 core header (12 bytes) or a Windows info header of 40
// bytes or more (the V2/V3/V4/V5 headers of 52, 56, 108 and 124 bytes add fields this decoder does not need,
// apart from the colour masks). Pixel formats: 1, 4 and 8 bits with a palette, RLE8 and RLE4, 16 bits (555, or
// any masks with BI_BITFIELDS), 24 bits, 32 bits (BI_RGB or masks). Every picture comes out opaque at depth 32.
//
// Palettes: the palette holds the biClrUsed entries (all 2^bits when zero), but never more than fit between the
// headers and the pixel data, so a short palette is read as short. A pixel whose index lies beyond the palette
// is black.
//
// Uncompressed rows are padded to 4 bytes; the padding of the last row stored may be missing, nothing else.
//
// RLE streams. Pixels the stream never sets (skipped by a delta or an early end of line, or left after an early
// end of bitmap) have palette colour 0, as in a bitmap that starts zeroed. Runs past the right edge are cut at the edge. Malformed streams:
//   - the data ends (even inside a command) before an end-of-bitmap marker while rows remain to be drawn: nil,
//     the file is truncated;
//   - the stream moves past the last row (by end-of-line or delta) and goes on drawing: decoding ends there and
//     keeps what was drawn, as does an end-of-bitmap marker anywhere.
//
// What a file may claim: an uncompressed bitmap must hold every row. An RLE stream can stand for any size in a
// few bytes (an end-of-bitmap marker leaves every pixel at colour 0), so a compressed picture of more than a
// million pixels needs at least one byte of stream per 128 pixels, what runs of 255 pixels in two bytes cover
// at best: 62 bytes never make a 64 MiB picture.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/media/picture.h"

namespace pf {

namespace {

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6,
};

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint64_t kAnyRlePixels = uint64_t(1) << 20;  // an RLE picture up to this size may be of any length
constexpr uint64_t kRlePixelsPerByte = 128;           // beyond it, pixels per byte of stream at most

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One colour channel of a packed 16- or 32-bit pixel, described by its mask.
class Channel {
 public:
  Channel() = default;
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = std::bit_width(mask >> shift_);
  }

  // The channel's value scaled to 8 bits: wider channels keep their top 8 bits, narrower ones repeat their bits
  // (5 bits abcde give abcdeabc), so that the full value becomes 255.
  uint32_t extract(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const uint32_t v = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return (v >> (bits_ - 8)) & 0xFF;
    uint32_t out = 0;
    for (int pos = 8; pos > 0;) {
      pos -= bits_;
      out |= pos >= 0 ? v << pos : v >> -pos;
    }
    return out & 0xFF;
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

struct Masks {
  Channel r, g, b;
  uint32_t toArgb(uint32_t pixel) const {
    return kOpaqueBlack | r.extract(pixel) << 16 | g.extract(pixel) << 8 | b.extract(pixel);
  }
};

struct Header {
  int64_t width = 0;
  int64_t rows = 0;  // |height|
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  bool core = false;  // OS/2 core header: 3-byte palette entries
  uint64_t tablesStart = 0;  // where the palette begins (after the header and any masks that follow it)
  uint64_t pixelOffset = 0;
  Masks masks;
};

bool validFormat(const Header& h) {
  if (h.core) return h.compression == kRgb && (h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24);
  switch (h.compression) {
    case kRgb:
      return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    case kRle8:
      return h.bits == 8;
    case kRle4:
      return h.bits == 4;
    case kBitFields:
    case kAlphaBitFields:
      return h.bits == 16 || h.bits == 32;
    default:
      return false;
  }
}

// Reads and checks the file header and the bitmap header. False for anything this decoder does not accept.
bool readHeader(std::span<const uint8_t> bytes, Header& h) {
  const uint8_t* p = bytes.data();
  const uint64_t size = bytes.size();
  if (size < 18 || p[0] != 'B' || p[1] != 'M') return false;
  h.pixelOffset = le32(p + 10);
  const uint64_t headerSize = le32(p + 14);
  const uint64_t headerEnd = 14 + headerSize;
  if (headerEnd > size) return false;

  int64_t height = 0;
  if (headerSize == 12) {
    h.core = true;
    h.width = le16(p + 18);
    height = le16(p + 20);
    h.bits = le16(p + 24);
  } else if (headerSize >= 40) {
    h.width = int32_t(le32(p + 18));
    height = int32_t(le32(p + 22));
    h.bits = le16(p + 28);
    h.compression = le32(p + 30);
    h.colorsUsed = le32(p + 46);
  } else {
    return false;
  }
  h.topDown = height < 0;
  h.rows = height < 0 ? -height : height;
  if (h.width <= 0 || h.width > kMaxPictureSide || h.rows == 0 || h.rows > kMaxPictureSide) return false;
  if (!validFormat(h)) return false;

  h.tablesStart = headerEnd;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    // Headers of 52 bytes and more hold the masks; after a 40-byte header they follow it.
    uint64_t at = 14 + 40;
    if (headerSize < 52) {
      at = headerEnd;
      h.tablesStart = headerEnd + (h.compression == kAlphaBitFields ? 16 : 12);
      if (h.tablesStart > size) return false;
    }
    h.masks = Masks{Channel(le32(p + at)), Channel(le32(p + at + 4)), Channel(le32(p + at + 8))};
  } else if (h.bits == 16) {
    h.masks = Masks{Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
  } else if (h.bits == 32) {
    h.masks = Masks{Channel(0x00FF0000), Channel(0x0000FF00), Channel(0x000000FF)};
  }
  return h.pixelOffset >= h.tablesStart && h.pixelOffset <= size;
}

std::vector<uint32_t> readPalette(std::span<const uint8_t> bytes, const Header& h) {
  std::vector<uint32_t> palette;
  if (h.bits > 8) return palette;
  const uint64_t entrySize = h.core ? 3 : 4;
  uint64_t count = uint64_t(1) << h.bits;
  if (!h.core && h.colorsUsed != 0 && h.colorsUsed < count) count = h.colorsUsed;
  count = std::min(count, (h.pixelOffset - h.tablesStart) / entrySize);
  palette.reserve(size_t(count));
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes.data() + h.tablesStart + i * entrySize;
    palette.push_back(kOpaqueBlack | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
  }
  return palette;
}

// Where row `row` of the file's row order (row 0 is the first row stored) lies in the picture.
class Rows {
 public:
  Rows(Picture& pic, bool topDown) : px_(pic.pixels()), w_(pic.Width()), h_(pic.Height()), topDown_(topDown) {}
  uint32_t* row(int64_t r) const { return px_ + size_t(topDown_ ? r : h_ - 1 - r) * size_t(w_); }
  int64_t width() const { return w_; }
  int64_t height() const { return h_; }

 private:
  uint32_t* px_;
  int64_t w_, h_;
  bool topDown_;
};

// Writes an RLE picture, whose stream only ever moves forward in stored order (runs go right, ends of line and
// deltas go right and up), and fills what the stream passes over with the background just before it moves past:
// every pixel is written once, and finish() fills whatever the stream never reached. Runs are cut at the right
// edge; nothing is written past the last row.
class RleWriter {
 public:
  RleWriter(Picture& pic, bool topDown, uint32_t background) : rows_(pic, topDown), background_(background) {}

  // `n` pixels of colour `v` from (x, row) on.
  void run(int64_t x, int64_t row, int64_t n, uint32_t v) {
    const int64_t end = std::min(x + n, rows_.width());
    if (x >= end || row >= rows_.height()) return;
    fillTo(x, row);
    std::fill(rows_.row(row) + x, rows_.row(row) + end, v);
    x_ = end;
  }
  void put(int64_t x, int64_t row, uint32_t v) { run(x, row, 1, v); }

  void finish() { fillTo(0, rows_.height()); }

 private:
  // Fills from where the last write ended up to (x, row), exclusive.
  void fillTo(int64_t x, int64_t row) {
    for (; row_ < row && row_ < rows_.height(); ++row_, x_ = 0) {
      std::fill(rows_.row(row_) + x_, rows_.row(row_) + rows_.width(), background_);
    }
    if (row_ == row && row_ < rows_.height() && x_ < x) {
      std::fill(rows_.row(row_) + x_, rows_.row(row_) + x, background_);
      x_ = x;
    }
  }

  Rows rows_;
  uint32_t background_;
  int64_t x_ = 0, row_ = 0;  // the first pixel, in stored order, not yet written
};

// Walks an RLE stream without writing anything: whether the stream is whole is all it finds out.
struct RleProbe {
  void run(int64_t, int64_t, int64_t, uint32_t) {}
  void put(int64_t, int64_t, uint32_t) {}
  void finish() {}
};

bool isRle(const Header& h) { return h.compression == kRle8 || h.compression == kRle4; }

uint64_t strideOf(const Header& h) { return (uint64_t(h.width) * uint64_t(h.bits) + 31) / 32 * 4; }

// Whether the file holds every row of an uncompressed bitmap (the last row's padding may be missing).
bool uncompressedDataFits(std::span<const uint8_t> bytes, const Header& h) {
  const uint64_t rowBytes = (uint64_t(h.width) * uint64_t(h.bits) + 7) / 8;
  const uint64_t needed = uint64_t(h.rows - 1) * strideOf(h) + rowBytes;
  return needed <= bytes.size() - h.pixelOffset;
}

// Decodes an uncompressed bitmap whose data uncompressedDataFits() has checked.
void decodeUncompressed(std::span<const uint8_t> bytes, const Header& h, const std::vector<uint32_t>& palette,
                        Picture& pic) {
  const uint64_t stride = strideOf(h);

  auto colour = [&](uint32_t index) { return index < palette.size() ? palette[index] : kOpaqueBlack; };
  const Rows rows(pic, h.topDown);
  for (int64_t row = 0; row < h.rows; ++row) {
    const uint8_t* s = bytes.data() + h.pixelOffset + uint64_t(row) * stride;
    uint32_t* out = rows.row(row);
    for (int64_t x = 0; x < h.width; ++x) {
      uint32_t v = 0;
      switch (h.bits) {
        case 1:
          v = colour((s[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          v = colour((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
          break;
        case 8:
          v = colour(s[x]);
          break;
        case 16:
          v = h.masks.toArgb(le16(s + 2 * x));
          break;
        case 24: {
          const uint8_t* q = s + 3 * x;
          v = kOpaqueBlack | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
          break;
        }
        case 32:
          v = h.masks.toArgb(le32(s + 4 * x));
          break;
      }
      out[x] = v;
    }
  }
}

// RLE8 and RLE4, written through `out` (an RleWriter, or an RleProbe that only checks the stream). See the top
// of the file for how malformed streams end.
template <class Out>
bool decodeRle(std::span<const uint8_t> bytes, const Header& h, const std::vector<uint32_t>& palette, Out& out) {
  const bool rle4 = h.compression == kRle4;
  const uint8_t* s = bytes.data() + h.pixelOffset;
  const uint64_t len = bytes.size() - h.pixelOffset;
  auto colour = [&](uint32_t index) { return index < palette.size() ? palette[index] : kOpaqueBlack; };
  auto finished = [&]() {
    out.finish();
    return true;
  };

  uint64_t pos = 0;
  int64_t x = 0, row = 0;
  for (;;) {
    if (len - pos < 2) return row >= h.rows && finished();  // out of data: whole only if every row was reached
    const uint8_t count = s[pos], value = s[pos + 1];
    pos += 2;
    if (count > 0) {
      // Encoded run: `count` pixels of one index (RLE4: the two nibbles alternate).
      if (row >= h.rows) return finished();
      if (!rle4 || (value >> 4) == (value & 0xF)) {
        out.run(x, row, count, colour(value >> (rle4 ? 4 : 0)));
        x += count;
        continue;
      }
      for (int k = 0; k < count; ++k, ++x) {
        const uint32_t index = (k & 1) ? value & 0xF : value >> 4;
        out.put(x, row, colour(index));
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return finished();
      case 2:  // delta: move right and up (in stored row order)
        if (len - pos < 2) return false;
        x += s[pos];
        row += s[pos + 1];
        pos += 2;
        break;
      default: {  // absolute run of `value` indices, padded to a 16-bit boundary
        const uint64_t n = value;
        const uint64_t dataBytes = rle4 ? (n + 1) / 2 : n;
        if (len - pos < dataBytes) return false;
        if (row >= h.rows) return finished();
        for (uint64_t k = 0; k < n; ++k, ++x) {
          const uint32_t index = rle4 ? ((k & 1) ? s[pos + k / 2] & 0xF : s[pos + k / 2] >> 4) : s[pos + k];
          out.put(x, row, colour(index));
        }
        // The pad byte may be the file's last byte that is missing; the next read then finds the data ended.
        pos = std::min(len, pos + dataBytes + (dataBytes & 1));
        break;
      }
    }
  }
}

// Reads the headers and checks that the file holds what they claim, short of walking an RLE stream.
bool checkHeaders(std::span<const uint8_t> bytes, Header& h) {
  if (!readHeader(bytes, h)) return false;
  if (!isRle(h)) return uncompressedDataFits(bytes, h);
  const uint64_t pixels = uint64_t(h.width) * uint64_t(h.rows);
  return pixels <= kAnyRlePixels || pixels <= (bytes.size() - h.pixelOffset) * kRlePixelsPerByte;
}

// Decodes a file whose headers checkHeaders() passed into `pic` (of the file's size), every pixel of it. False
// for an RLE stream that is not whole.
bool decodePixels(std::span<const uint8_t> bytes, const Header& h, Picture& pic) {
  const std::vector<uint32_t> palette = readPalette(bytes, h);
  if (!isRle(h)) {
    decodeUncompressed(bytes, h, palette, pic);
    return true;
  }
  RleWriter out(pic, h.topDown, palette.empty() ? kOpaqueBlack : palette[0]);
  return decodeRle(bytes, h, palette, out);
}

// The pixels of a picture that openBmp() made, decoded when they are first needed: the file was checked whole.
void decodeChecked(std::span<const uint8_t> bytes, Picture& pic) {
  Header h;
  if (checkHeaders(bytes, h)) decodePixels(bytes, h, pic);
}

}  // namespace

PicturePtr decodeBmp(std::span<const uint8_t> bytes) {
  try {
    Header h;
    if (!checkHeaders(bytes, h)) return nullptr;
    // Every pixel is written, so the picture is not filled first.
    auto pic = std::make_shared<Picture>(int(h.width), int(h.rows), 32, Picture::Unfilled{});
    if (!decodePixels(bytes, h, *pic)) return nullptr;
    pic->touch();
    return pic;
  } catch (...) {
    return nullptr;
  }
}

PicturePtr openBmp(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  try {
    if (!bytes) return nullptr;
    Header h;
    if (!checkHeaders(*bytes, h)) return nullptr;
    if (isRle(h)) {
      RleProbe probe;
      if (!decodeRle(*bytes, h, readPalette(*bytes, h), probe)) return nullptr;
    }
    auto pic = std::make_shared<Picture>(int(h.width), int(h.rows), &decodeChecked, std::move(bytes));
    pic->touch();  // as decodeBmp's
    return pic;
  } catch (...) {
    return nullptr;
  }
}

PicturePtr openBmp(std::vector<uint8_t> bytes) {
  try {
    return openBmp(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace pf
