// The BMP decoder: every format in both row orders, stored bytes read exactly, and bad files give nil.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/picture.h"
#include "support/bmp_writer.h"

namespace pf {
namespace {

using fixtures::BmpEncoding;
using fixtures::BmpLayout;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t K = 0xFF000000, W = 0xFFFFFFFF, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF,
                   Y = 0xFFFFFF00, C = 0xFF00FFFF, M = 0xFFFF00FF;

// Leaves freed heap blocks around `bytes` long full of a pattern no decoder writes, so that a picture allocated
// next and not written everywhere shows it (ASan fills new blocks with a pattern of its own as well).
void dirtyTheHeap(size_t bytes) {
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> junk(bytes, uint8_t(0x5A + i));
    asm volatile("" : : "r"(junk.data()) : "memory");
  }
}

std::vector<uint32_t> pixelsOf(const Picture& pic) {
  return std::vector<uint32_t>(pic.pixels(), pic.pixels() + size_t(pic.Width()) * size_t(pic.Height()));
}

// Decodes from an exactly sized heap copy, so that ASan sees any read past the end. Every file is also opened
// to be decoded on first use, which must take and refuse the same files and give the same pixels.
PicturePtr decode(const Bytes& bytes) {
  const Bytes copy(bytes);
  PicturePtr pic = decodeBmp(std::span<const uint8_t>(copy.data(), copy.size()));
  const PicturePtr opened = openBmp(bytes);
  EXPECT_EQ(opened != nullptr, pic != nullptr) << "openBmp and decodeBmp disagree";
  if (pic && opened) {
    EXPECT_TRUE(opened->undecoded());
    EXPECT_EQ(opened->Width(), pic->Width());
    EXPECT_EQ(opened->Height(), pic->Height());
    dirtyTheHeap(size_t(pic->Width()) * size_t(pic->Height()) * sizeof(uint32_t));
    EXPECT_EQ(pixelsOf(*opened), pixelsOf(*pic));
    EXPECT_FALSE(opened->undecoded());
  }
  return pic;
}

void put32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
}
void put16At(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = uint8_t(v);
  b.at(at + 1) = uint8_t(v >> 8);
}

// ---- Every format, both row orders, through the fixture writer

// 9 by 3: odd widths pad every row; rows mix long runs and changing pixels, so RLE uses both kinds of run.
const std::vector<uint32_t> kEightColours = {
    R, R, R, R, G, B, G, B, W,  //
    K, Y, C, M, K, Y, C, M, K,  //
    B, B, B, B, B, B, B, B, R,  //
};
const std::vector<uint32_t> kTwoColours = {
    R, R, R, B, B, R, B, R, B,  //
    B, R, B, R, B, R, B, R, R,  //
    B, B, B, B, B, B, B, B, R,  //
};

struct FormatCase {
  std::string name;
  BmpLayout layout;
  const std::vector<uint32_t>* image;
};

std::vector<FormatCase> formatCases() {
  struct Format {
    const char* name;
    int bits;
    BmpEncoding encoding;
    int headerSize;
    std::array<uint32_t, 3> masks;
  };
  const Format formats[] = {
      {"Pal1", 1, BmpEncoding::Rgb, 40, {}},
      {"Pal4", 4, BmpEncoding::Rgb, 40, {}},
      {"Pal8", 8, BmpEncoding::Rgb, 40, {}},
      {"Rle4", 4, BmpEncoding::Rle4, 40, {}},
      {"Rle8", 8, BmpEncoding::Rle8, 40, {}},
      {"Rgb555", 16, BmpEncoding::Rgb, 40, {}},
      {"Fields565", 16, BmpEncoding::BitFields, 40, {}},
      {"Fields444", 16, BmpEncoding::BitFields, 40, {0x0F00, 0x00F0, 0x000F}},
      {"Rgb24", 24, BmpEncoding::Rgb, 40, {}},
      {"Rgb32", 32, BmpEncoding::Rgb, 40, {}},
      {"Fields32Reversed", 32, BmpEncoding::BitFields, 40, {0x000000FF, 0x0000FF00, 0x00FF0000}},
      {"V4Rgb24", 24, BmpEncoding::Rgb, 108, {}},
      {"V4Fields565", 16, BmpEncoding::BitFields, 108, {}},
      {"V5Pal8", 8, BmpEncoding::Rgb, 124, {}},
      {"V5Fields32", 32, BmpEncoding::BitFields, 124, {0xFF000000, 0x00FF0000, 0x0000FF00}},
      {"CorePal4", 4, BmpEncoding::Rgb, 12, {}},
      {"CoreRgb24", 24, BmpEncoding::Rgb, 12, {}},
  };
  std::vector<FormatCase> cases;
  for (const Format& f : formats) {
    for (bool topDown : {false, true}) {
      if (topDown && f.headerSize == 12) continue;  // the core header has no top-down form
      BmpLayout l;
      l.width = 9;
      l.height = 3;
      l.bits = f.bits;
      l.encoding = f.encoding;
      l.headerSize = f.headerSize;
      l.masks = f.masks;
      l.topDown = topDown;
      cases.push_back({std::string(f.name) + (topDown ? "TopDown" : "BottomUp"), l,
                       f.bits == 1 ? &kTwoColours : &kEightColours});
    }
  }
  return cases;
}

class BmpFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BmpFormats, DecodesEveryPixel) {
  const FormatCase& c = GetParam();
  dirtyTheHeap(c.image->size() * sizeof(uint32_t));
  const auto pic = decode(fixtures::encodeBmp(c.layout, *c.image));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Width(), 9);
  EXPECT_EQ(pic->Height(), 3);
  EXPECT_EQ(pic->Depth(), 32);
  EXPECT_EQ(pixelsOf(*pic), *c.image);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpFormats, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Stored bytes read exactly (the pixel data is written by hand here, not by the fixture's encoder)

struct StoredCase {
  const char* name;
  BmpLayout layout;
  Bytes data;
  std::vector<uint32_t> expected;  // top row first
};

BmpLayout layout(int w, int h, int bits, BmpEncoding enc = BmpEncoding::Rgb, std::vector<uint32_t> palette = {},
                 bool topDown = false, std::array<uint32_t, 3> masks = {}) {
  BmpLayout l;
  l.width = w;
  l.height = h;
  l.bits = bits;
  l.encoding = enc;
  l.palette = std::move(palette);
  l.topDown = topDown;
  l.masks = masks;
  return l;
}

const std::vector<uint32_t> kKRGBW = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

const StoredCase kStoredCases[] = {
    {"Rgb24BottomUpIsBgrLastRowFirst",
     layout(3, 2, 24),
     {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,  //
      0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x40, 0x20, 0, 0, 0},
     {W, K, 0xFF204080, R, G, B}},
    {"Rgb24TopDown",
     layout(3, 2, 24, BmpEncoding::Rgb, {}, true),
     {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0,  //
      0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x40, 0x20, 0, 0, 0},
     {R, G, B, W, K, 0xFF204080}},
    {"Pal1MostSignificantBitFirst",
     layout(10, 1, 1, BmpEncoding::Rgb, {0x000000, 0xFFFFFF}),
     {0b10110000, 0b01000000, 0, 0},
     {W, K, W, W, K, K, K, K, K, W}},
    {"Pal4HighNibbleFirst", layout(3, 1, 4, BmpEncoding::Rgb, kKRGBW), {0x12, 0x30, 0, 0}, {R, G, B}},
    {"Pal8ShortPaletteGivesBlackBeyond",
     layout(4, 1, 8, BmpEncoding::Rgb, {0xFF0000, 0x00FF00}),
     {0, 1, 2, 255},
     {R, G, K, K}},
    {"Rgb555RepeatsTheTopBits", layout(3, 1, 16), {0x00, 0x7C, 0x10, 0x42, 0x1F, 0x80, 0, 0},
     {R, 0xFF848484, B}},  // the top bit of a 555 pixel is unused
    {"Fields565",
     layout(2, 1, 16, BmpEncoding::BitFields),
     {0x00, 0xF8, 0x10, 0x04},
     {R, 0xFF008284}},  // green 100000 -> 10000010, blue 10000 -> 10000100
    {"Rgb32IgnoresTheFourthByte",
     layout(2, 1, 32),
     {0x30, 0x20, 0x10, 0x00, 0x01, 0x02, 0x03, 0x7F},
     {0xFF102030, 0xFF030201}},
    {"Fields32TenBitChannelsKeepTheirTopBits",
     layout(1, 1, 32, BmpEncoding::BitFields, {}, false, {0x3FF00000, 0x000FFC00, 0x000003FF}),
     {0x01, 0x54, 0xF5, 0x3F},  // red 0x3FF, green 0x155, blue 0x001
     {0xFFFF5500}},
    {"Rle8DeltaAbsoluteAndUnsetPixels",
     // Row 0 (bottom): 3 red, end of line; delta (+1, +1) skips row 1; absolute run G B W; end of bitmap.
     layout(4, 3, 8, BmpEncoding::Rle8, kKRGBW),
     {0x03, 0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x03, 0x02, 0x03, 0x04, 0x00, 0x00, 0x01},
     {K, G, B, W,  //
      K, K, K, K,  //
      R, R, R, K}},
    {"Rle8TopDown",
     layout(2, 2, 8, BmpEncoding::Rle8, kKRGBW, true),
     {0x02, 0x01, 0x00, 0x00, 0x01, 0x02, 0x01, 0x03, 0x00, 0x01},
     {R, R, G, B}},
    {"Rle4AlternatesNibblesAndCutsAtTheEdge",
     // Row 0: R G R, absolute B R G (G falls past the edge); row 1: 7 blue, cut to 5.
     layout(5, 2, 4, BmpEncoding::Rle4, kKRGBW),
     {0x03, 0x12, 0x00, 0x03, 0x31, 0x20, 0x00, 0x00, 0x07, 0x33, 0x00, 0x01},
     {B, B, B, B, B,  //
      R, G, R, B, R}},
    {"Rle8AllRowsDoneWithoutEndMarker",
     layout(2, 1, 8, BmpEncoding::Rle8, kKRGBW),
     {0x02, 0x03, 0x00, 0x00},
     {B, B}},
    {"Rle8DeltaPastTheLastRowKeepsWhatWasDrawn",
     layout(2, 2, 8, BmpEncoding::Rle8, kKRGBW),
     {0x02, 0x01, 0x00, 0x02, 0x00, 0x05, 0x02, 0x02},
     {K, K, R, R}},
    {"Rle8DeltaAlongARowAndEndsOfLineLeaveGaps",
     // Row 0: R, delta (+2, 0), G, end of line; row 1: delta (+3, 0), B, end of bitmap.
     layout(5, 2, 8, BmpEncoding::Rle8, kKRGBW),
     {0x01, 0x01, 0x00, 0x02, 0x02, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00, 0x01, 0x03, 0x00, 0x01},
     {K, K, K, B, K,  //
      R, K, K, G, K}},
    {"Rle8EndOfBitmapEarlyKeepsWhatWasDrawn",
     layout(2, 2, 8, BmpEncoding::Rle8, {0x00FF00, 0xFF0000}),
     {0x01, 0x01, 0x00, 0x01},
     {G, G, R, G}},  // unset pixels take palette colour 0
};

class BmpStored : public ::testing::TestWithParam<StoredCase> {};

TEST_P(BmpStored, ReadsThePixelsAsStored) {
  const StoredCase& c = GetParam();
  dirtyTheHeap(c.expected.size() * sizeof(uint32_t));
  const auto pic = decode(fixtures::bmpFile(c.layout, c.data));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Width(), c.layout.width);
  EXPECT_EQ(pic->Height(), c.layout.height);
  EXPECT_EQ(pixelsOf(*pic), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpStored, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Decoded on first use

// Whichever way the pixels are first reached, they are decoded then and only then; clearing needs no decoding.
TEST(Bmp, OpenedPictureDecodesAtTheFirstLook) {
  const Bytes file = fixtures::encodeBmp(layout(9, 3, 8, BmpEncoding::Rle8), kEightColours);
  struct Look {
    const char* name;
    std::function<void(Picture&)> look;
    std::vector<uint32_t> expected;
  };
  std::vector<uint32_t> withDot = kEightColours;
  withDot[1] = C;
  const std::vector<Look> looks = {
      {"ConstPixels", [](Picture& p) { (void)static_cast<const Picture&>(p).pixels(); }, kEightColours},
      {"OnePixel", [](Picture& p) { EXPECT_EQ(p.pixel(8, 0), W); }, kEightColours},
      {"SetPixel", [](Picture& p) { p.setPixel(1, 0, C); }, withDot},
      {"Copy", [](Picture& p) { EXPECT_EQ(pixelsOf(Picture(p)), kEightColours); }, kEightColours},
      {"DrawnElsewhere",
       [](Picture& p) {
         Picture target(9, 3);
         target.graphics().DrawPicture(&p, 0, 0);
         EXPECT_EQ(pixelsOf(target), kEightColours);
       },
       kEightColours},
      {"DrawnIntoItself", [](Picture& p) { p.graphics().DrawPicture(&p, 0, 0); }, kEightColours},
      {"Clear", [](Picture& p) { p.clear(W); }, std::vector<uint32_t>(27, W)},
  };
  for (const Look& l : looks) {
    SCOPED_TRACE(l.name);
    const PicturePtr pic = openBmp(file);
    ASSERT_TRUE(pic);
    EXPECT_TRUE(pic->undecoded());
    EXPECT_EQ(pic->Width(), 9);
    l.look(*pic);
    EXPECT_FALSE(pic->undecoded());
    EXPECT_EQ(pixelsOf(*pic), l.expected);
  }
}

// The memory figures follow what pictures hold: the file until the first look, then the pixels, then nothing.
TEST(Bmp, MemoryFiguresFollowWhatAPictureHolds) {
  const Bytes file = fixtures::encodeBmp(layout(9, 3, 8, BmpEncoding::Rle8), kEightColours);
  const int64_t pixels0 = picturePixelBytes(), files0 = pictureFileBytes();
  {
    PicturePtr pic = openBmp(file);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pictureFileBytes() - files0, int64_t(file.size()));
    EXPECT_EQ(picturePixelBytes() - pixels0, 0);
    (void)pic->pixel(0, 0);
    EXPECT_EQ(pictureFileBytes() - files0, 0);
    EXPECT_EQ(picturePixelBytes() - pixels0, 9 * 3 * 4);
    Picture copy(*pic);
    copy = Picture(640, 480);
    EXPECT_EQ(picturePixelBytes() - pixels0, 9 * 3 * 4 + 640 * 480 * 4);
  }
  EXPECT_EQ(picturePixelBytes(), pixels0);
  EXPECT_EQ(pictureFileBytes(), files0);
}

// ---- Palettes

TEST(Bmp, PaletteIsLimitedByColoursUsedAndByThePixelOffset) {
  const BmpLayout l = layout(4, 1, 8, BmpEncoding::Rgb, {0xFF0000, 0x00FF00, 0x0000FF});
  const Bytes base = fixtures::bmpFile(l, Bytes{0, 1, 2, 3});
  ASSERT_EQ(pixelsOf(*decode(base)), (std::vector<uint32_t>{R, G, B, K}));

  // biClrUsed 2: the third entry is not part of the palette.
  Bytes two = base;
  put32At(two, 46, 2);
  ASSERT_TRUE(decode(two));
  EXPECT_EQ(pixelsOf(*decode(two)), (std::vector<uint32_t>{R, G, K, K}));

  // biClrUsed 0 (all 256) or far too many: only the three entries before the pixel data count.
  for (uint32_t used : {0u, 257u, 0xFFFFFFFFu}) {
    Bytes patched = base;
    put32At(patched, 46, used);
    const auto pic = decode(patched);
    ASSERT_TRUE(pic) << used;
    EXPECT_EQ(pixelsOf(*pic), (std::vector<uint32_t>{R, G, B, K})) << used;
  }
}

TEST(Bmp, LastRowMayLackItsPadding) {
  const BmpLayout l = layout(3, 2, 24);
  Bytes bytes = fixtures::encodeBmp(l, std::vector<uint32_t>{R, G, B, W, K, R});
  bytes.resize(bytes.size() - 3);  // 9 bytes of pixels, 3 of padding per row
  const auto pic = decode(bytes);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pixelsOf(*pic), (std::vector<uint32_t>{R, G, B, W, K, R}));
  bytes.pop_back();
  EXPECT_FALSE(decode(bytes));
}

TEST(Bmp, LargestSideDecodes) {
  for (auto [w, h] : {std::pair{4096, 1}, {1, 4096}}) {
    BmpLayout l = layout(w, h, 8, BmpEncoding::Rle8, {0x0000FF});
    const auto pic = decode(fixtures::bmpFile(l, Bytes{0x00, 0x01}));  // end of bitmap: all palette colour 0
    ASSERT_TRUE(pic) << w << " x " << h;
    EXPECT_EQ(pic->pixel(w - 1, h - 1), B);
  }
}

// A tiny RLE file that claims the largest size once took 64 MiB that the course's picture cache then kept. Above a
// million pixels, a compressed picture needs a byte of stream for every 128 of them.
TEST(Bmp, RlePictureIsBoundedByItsStream) {
  const Bytes endOfBitmap{0x00, 0x01};
  EXPECT_FALSE(decode(fixtures::bmpFile(layout(4096, 4096, 8, BmpEncoding::Rle8, {0}), endOfBitmap)));
  EXPECT_FALSE(decode(fixtures::bmpFile(layout(4096, 4096, 4, BmpEncoding::Rle4, {0}), endOfBitmap)));
  EXPECT_FALSE(decode(fixtures::bmpFile(layout(1025, 1024, 8, BmpEncoding::Rle8, {0}), endOfBitmap)));
  // Up to a million pixels, any stream will do.
  EXPECT_TRUE(decode(fixtures::bmpFile(layout(1024, 1024, 8, BmpEncoding::Rle8, {0}), endOfBitmap)));
  // A larger picture written in full runs is within the bound: rows of 255-pixel runs and an end of line.
  std::vector<std::vector<uint8_t>> rows(1000, std::vector<uint8_t>(1200, 1));
  const Bytes stream = fixtures::rleStream(1200, rows, false);
  ASSERT_GE(stream.size() * 128, 1200u * 1000u);
  const auto pic = decode(fixtures::bmpFile(layout(1200, 1000, 8, BmpEncoding::Rle8, kKRGBW), stream));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->pixel(1199, 999), R);
}

// ---- Bad input

Bytes good24() { return fixtures::encodeBmp(layout(3, 2, 24), std::vector<uint32_t>(6, R)); }
Bytes goodRle8() { return fixtures::encodeBmp(layout(4, 2, 8, BmpEncoding::Rle8), std::vector<uint32_t>(8, G)); }

Bytes with32(Bytes b, size_t at, uint32_t v) {
  put32At(b, at, v);
  return b;
}
Bytes with16(Bytes b, size_t at, uint16_t v) {
  put16At(b, at, v);
  return b;
}
Bytes cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}
Bytes rle8(int w, int h, Bytes stream) {
  return fixtures::bmpFile(layout(w, h, 8, BmpEncoding::Rle8, kKRGBW), stream);
}
Bytes rle4(int w, int h, Bytes stream) {
  return fixtures::bmpFile(layout(w, h, 4, BmpEncoding::Rle4, kKRGBW), stream);
}

// Offsets in the headers.
constexpr size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kBitCount = 28, kCompression = 30;

struct BadCase {
  const char* name;
  Bytes bytes;
};

std::vector<BadCase> badCases() {
  const Bytes g = good24();
  const size_t pixelStart = 14 + 40;
  BmpLayout fields = layout(2, 1, 16, BmpEncoding::BitFields);
  const Bytes fields16 = fixtures::bmpFile(fields, Bytes{0, 0, 0, 0});
  return {
      {"Empty", {}},
      {"MagicOnly", {'B', 'M'}},
      {"WrongMagic", with16(g, 0, 'B' | 'A' << 8)},
      {"TruncatedFileHeader", cut(g, 12)},
      {"TruncatedInfoHeader", cut(g, 30)},
      {"TruncatedPixels", cut(g, g.size() - 4)},
      {"NoPixels", cut(g, pixelStart)},
      {"HeaderSizeTooSmall", with32(g, kHeaderSize, 20)},
      {"HeaderSizeZero", with32(g, kHeaderSize, 0)},
      {"HeaderSizeHuge", with32(g, kHeaderSize, 0xFFFFFFFF)},
      {"HeaderSizeBeyondFile", with32(g, kHeaderSize, 4000)},
      {"WidthZero", with32(g, kWidth, 0)},
      {"WidthNegative", with32(g, kWidth, uint32_t(-3))},
      {"Width5000", fixtures::bmpFile(layout(5000, 10, 8, BmpEncoding::Rle8, {0}), Bytes{0, 1})},
      {"Height5000", fixtures::bmpFile(layout(10, 5000, 8, BmpEncoding::Rle8, {0}), Bytes{0, 1})},
      {"TopDown5000", with32(fixtures::bmpFile(layout(10, 1, 8, BmpEncoding::Rle8, {0}), Bytes{0, 1}), kHeight,
                             uint32_t(-5000))},
      {"HeightZero", with32(g, kHeight, 0)},
      {"HeightMostNegative", with32(g, kHeight, 0x80000000u)},
      {"WidthMostNegative", with32(g, kWidth, 0x80000000u)},
      {"OffsetHuge", with32(g, kOffBits, 0xFFFFFFF0u)},
      {"OffsetPastEnd", with32(g, kOffBits, uint32_t(g.size() + 1))},
      {"OffsetInsideHeader", with32(g, kOffBits, 20)},
      {"BitCount0", with16(g, kBitCount, 0)},
      {"BitCount2", with16(g, kBitCount, 2)},
      {"BitCount7", with16(g, kBitCount, 7)},
      {"BitCount64", with16(g, kBitCount, 64)},
      {"CompressionJpeg", with32(g, kCompression, 4)},
      {"CompressionPng", with32(g, kCompression, 5)},
      {"CompressionUnknown", with32(g, kCompression, 99)},
      {"Rle8With24Bits", with32(g, kCompression, 1)},
      {"Rle4With8Bits", with32(goodRle8(), kCompression, 2)},
      {"BitFieldsWith24Bits", with32(g, kCompression, 3)},
      {"BitFieldsMasksCutOff", cut(fields16, 14 + 40 + 6)},
      {"CoreHeaderWith16Bits", fixtures::bmpFile([] {
         BmpLayout l = layout(2, 1, 16);
         l.headerSize = 12;
         return l;
       }(),
                                                 Bytes{0, 0, 0, 0})},
      {"RleStreamEndsEarly", rle8(2, 2, {0x02, 0x01})},
      {"RleStreamEmpty", rle8(2, 2, {})},
      {"RleStreamEndsInsideCommand", rle8(2, 2, {0x02, 0x01, 0x00})},
      {"RleDeltaCutOff", rle8(2, 2, {0x02, 0x01, 0x00, 0x02, 0x01})},
      {"RleAbsoluteRunPastTheData", rle8(8, 2, {0x00, 0x05, 0x01, 0x02})},
      {"Rle4AbsoluteRunPastTheData", rle4(8, 2, {0x00, 0x07, 0x12, 0x31})},
      {"RleOnlyEndsOfLineShortOfTheRows", rle8(2, 3, {0x00, 0x00, 0x00, 0x00})},
  };
}

class BmpBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpBad, GivesNil) { EXPECT_FALSE(decode(GetParam().bytes)); }

INSTANTIATE_TEST_SUITE_P(Bmp, BmpBad, ::testing::ValuesIn(badCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every proper prefix of a file whose rows carry no padding is truncated, and gives nil without reading past it.
TEST(Bmp, EveryPrefixOfAWholeFileGivesNil) {
  const std::vector<uint32_t> image = {R, G, B, W, K, Y, C, M, R, R, R, R, B, G, B, G};  // 8 by 2
  struct Format {
    int bits;
    BmpEncoding encoding;
    int headerSize;
  };
  const Format formats[] = {
      {4, BmpEncoding::Rgb, 40},  {8, BmpEncoding::Rgb, 40},        {4, BmpEncoding::Rle4, 40},
      {8, BmpEncoding::Rle8, 40}, {16, BmpEncoding::BitFields, 40}, {16, BmpEncoding::Rgb, 124},
      {24, BmpEncoding::Rgb, 40}, {32, BmpEncoding::Rgb, 108},      {8, BmpEncoding::Rgb, 12},
  };
  for (const Format& f : formats) {
    BmpLayout l = layout(8, 2, f.bits, f.encoding);
    l.headerSize = f.headerSize;
    const Bytes whole = fixtures::encodeBmp(l, image);
    ASSERT_TRUE(decode(whole)) << f.bits << " bits";
    for (size_t size = 0; size < whole.size(); ++size) {
      EXPECT_FALSE(decode(cut(whole, size))) << f.bits << " bits, header " << f.headerSize << ", " << size << " bytes";
    }
  }
}

// A corrupt RLE stream (random bytes changed in it) never makes the decoder read or write outside its buffers.
TEST(Bmp, CorruptRleStreamsNeverCrash) {
  for (BmpEncoding encoding : {BmpEncoding::Rle8, BmpEncoding::Rle4}) {
    const Bytes whole = fixtures::encodeBmp(layout(9, 3, encoding == BmpEncoding::Rle8 ? 8 : 4, encoding), kEightColours);
    const size_t streamStart = whole[kOffBits] | size_t(whole[kOffBits + 1]) << 8;
    ASSERT_LT(streamStart, whole.size());
    uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
      Bytes b = whole;
      for (int k = 0; k < 3; ++k) {
        state = state * 1103515245u + 12345u;
        b[streamStart + (state >> 8) % (b.size() - streamStart)] = uint8_t(state >> 24);
      }
      const auto pic = decode(b);
      if (pic) {
        EXPECT_EQ(pic->Width(), 9);
        EXPECT_EQ(pic->Height(), 3);
      }
    }
  }
}

}  // namespace
}  // namespace pf
