// Pictures and Graphics: clipped, scaled drawing, transparency, depth-16 reduction.
#include "platform/media/picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace pf {
namespace {

// Pictures are written as rows of characters: '.' is white, '_' transparent, any other character a grey whose
// three channels are the character's code, so every letter is a distinct colour.
uint32_t colourOf(char c) {
  // '.' maps to opaque white and '_' to kTransparent. Any other character goes into all three
  // channels under a full alpha byte, so 'a' (0x61) becomes 0xFF616161.
  if (c == '.') return 0xFFFFFFFFu;
  if (c == '_') return kTransparent;
  return 0xFF000000u | uint32_t(uint8_t(c)) * 0x010101u;
}

// Inverse of colourOf for white, transparent and lowercase greys. Any other value, such as a pixel
// with unequal channels or an alpha below 0xFF, reads back as '?', so an unexpected colour fails
// the comparison instead of passing as a letter.
char charOf(uint32_t v) {
  if (v == 0xFFFFFFFFu) return '.';
  if (v == kTransparent) return '_';
  const uint32_t c = v & 0xFF;
  return (v == colourOf(char(c)) && c >= 'a' && c <= 'z') ? char(c) : '?';
}

// The width comes from the first row, so rows must be non-empty and all rows as long as the first.
PicturePtr pictureOf(const std::vector<std::string>& rows) {
  auto pic = std::make_shared<Picture>(int(rows[0].size()), int(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) pic->setPixel(int(x), int(y), colourOf(rows[y][x]));
  return pic;
}

// Reads every pixel back through charOf, giving rows that compare directly with the expected
// strings.
std::vector<std::string> rowsOf(const Picture& pic) {
  std::vector<std::string> rows;
  for (int y = 0; y < pic.Height(); ++y) {
    std::string row;
    for (int x = 0; x < pic.Width(); ++x) row += charOf(pic.pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

// kSource is the 4 by 2 picture drawn in the tables; kBlank is the 6 by 4 white target that no
// pixel has touched.
const std::vector<std::string> kSource = {"abcd", "efgh"};
const std::vector<std::string> kBlank = {"......", "......", "......", "......"};

struct DrawCase {
  const char* name;
  // The destination rectangle (x, y, w, h) in the target, then the source rectangle (sx, sy, sw,
  // sh) in kSource.
  int x, y, w, h, sx, sy, sw, sh;
  std::vector<std::string> expected;  // the 6 by 4 white target afterwards
};

// Each source column covers w/sw target columns. In DoubleWidthClippedRight, 4 columns drawn 8
// wide give two target columns each, and the 'd' pair falls past column 5. In
// HalvedKeepsFirstPixels, 4 by 2 shrunk to 2 by 1 keeps source columns 0 and 2 of row 0. Source
// pixels outside kSource leave the target as it was. In HugeSourceShrunk, INT_MIN + INT_MAX ends
// at -1, so the whole source rectangle lies before kSource.
const DrawCase kDrawCases[] = {
    {"OneToOne", 1, 1, 4, 2, 0, 0, 4, 2, {"......", ".abcd.", ".efgh.", "......"}},
    {"ClippedTopLeft", -2, -1, 4, 2, 0, 0, 4, 2, {"gh....", "......", "......", "......"}},
    {"ClippedBottomRight", 4, 3, 4, 2, 0, 0, 4, 2, {"......", "......", "......", "....ab"}},
    {"SourceSubRectangle", 0, 0, 2, 2, 1, 0, 2, 2, {"bc....", "fg....", "......", "......"}},
    {"DoubleWidthClippedRight", 0, 0, 8, 2, 0, 0, 4, 2, {"aabbcc", "eeffgg", "......", "......"}},
    {"AxesScaledApart", 0, 0, 2, 4, 0, 0, 1, 2, {"aa....", "aa....", "ee....", "ee....", }},
    {"HalvedKeepsFirstPixels", 0, 0, 2, 1, 0, 0, 4, 2, {"ac....", "......", "......", "......"}},
    {"ScaledAndClippedLeft", -2, 0, 8, 4, 0, 0, 4, 2, {"bbccdd", "bbccdd", "ffgghh", "ffgghh"}},
    {"ScaledAndClippedTop", 0, -1, 4, 4, 0, 0, 4, 2, {"abcd..", "efgh..", "efgh..", "......"}},
    {"SourceBeyondLeft", 0, 0, 4, 1, -2, 0, 4, 1, {"..ab..", "......", "......", "......"}},
    {"SourceBeyondRightAndBottom", 0, 0, 4, 2, 2, 1, 4, 2, {"gh....", "......", "......", "......"}},
    {"SourceBeyondScaled", 0, 0, 6, 2, 2, 0, 3, 1, {"ccdd..", "ccdd..", "......", "......"}},
    {"ZeroWidth", 0, 0, 0, 2, 0, 0, 4, 2, kBlank},
    {"NegativeHeight", 0, 0, 4, -2, 0, 0, 4, 2, kBlank},
    {"ZeroSourceWidth", 0, 0, 4, 2, 0, 0, 0, 2, kBlank},
    {"NegativeSourceHeight", 0, 0, 4, 2, 0, 0, 4, -1, kBlank},
    {"DestinationPastRight", 6, 0, 4, 2, 0, 0, 4, 2, kBlank},
    {"DestinationAboveTop", 0, -2, 4, 2, 0, 0, 4, 2, kBlank},
    {"SourceWhollyOutside", 0, 0, 4, 2, 4, 0, 4, 2, kBlank},
    {"SourceWhollyAbove", 0, 0, 4, 2, 0, -5, 4, 2, kBlank},
    {"HugeEndsBeforeTarget", INT_MIN, 0, INT_MAX, 4, 0, 0, 4, 2, kBlank},
    {"HugeFromFarRight", INT_MAX, 0, INT_MAX, 4, 0, 0, 4, 2, kBlank},
    {"HugeIdentityScale", 0, 0, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX, {"abcd..", "efgh..", "......", "......"}},
    {"HugeSourceShrunk", 0, 0, 6, 4, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlank},
};

class DrawPictureTable : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawPictureTable, DrawsScaledAndClipped) {
  const DrawCase& c = GetParam();
  Picture target(6, 4);
  const auto src = pictureOf(kSource);
  // Each case draws onto a fresh white target, so no case sees another's pixels.
  target.graphics().DrawPicture(src, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
  EXPECT_EQ(rowsOf(target), c.expected);
}

// Names each instantiated test after its case, so a failure reports the case by name.
INSTANTIATE_TEST_SUITE_P(Graphics, DrawPictureTable, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two-coordinate DrawPicture draws the whole source unscaled at (x, y). At (-3, -1) only
// source pixel (3, 1), 'h', lands inside, at (0, 0).
TEST(Graphics, DrawWholePictureClipsOnEverySide) {
  struct Case {
    int x, y;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {-3, -1, {"h.....", "......", "......", "......"}},
      {5, 3, {"......", "......", "......", ".....a"}},
      {-4, 0, kBlank},
      {0, 4, kBlank},
      {INT_MAX, INT_MAX, kBlank},
      {INT_MIN, INT_MIN, kBlank},
  };
  for (const Case& c : cases) {
    Picture target(6, 4);
    target.graphics().DrawPicture(pictureOf(kSource), c.x, c.y);
    EXPECT_EQ(rowsOf(target), c.expected) << "at " << c.x << ", " << c.y;
  }
}

// A null picture, passed in either overload, leaves the target untouched.
TEST(Graphics, NilPictureDrawsNothing) {
  Picture target(6, 4);
  target.graphics().DrawPicture(PicturePtr(), 0, 0);
  target.graphics().DrawPicture(nullptr, 0, 0, 6, 4, 0, 0, 6, 4);
  EXPECT_EQ(rowsOf(target), kBlank);
}

TEST(Graphics, TransparentPixelsShowWhatLiesBeneath) {
  Picture target(4, 1);
  target.graphics().DrawPicture(pictureOf({"abcd"}), 0, 0);
  // A drawing layer starts transparent; only what was drawn on it covers the target.
  Picture layer(4, 1);
  // Only column 2 is then set, so the other three columns must stay transparent for the target to
  // show through.
  layer.clear();
  layer.setPixel(2, 0, colourOf('z'));
  target.graphics().DrawPicture(&layer, 0, 0);
  EXPECT_EQ(rowsOf(target), std::vector<std::string>{"abzd"});
  target.graphics().DrawPicture(&layer, 0, 0, 8, 1, 0, 0, 4, 1);  // scaled: 'z' covers columns 4 and 5, clipped
  EXPECT_EQ(rowsOf(target), std::vector<std::string>{"abzd"});
  // At x = -4 and double width, layer column 2 covers target columns 0 and 1. Layer column 3 is
  // transparent, so 'd' stays, and column 2 is still 'z' from the first draw.
  target.graphics().DrawPicture(&layer, -4, 0, 8, 1, 0, 0, 4, 1);
  EXPECT_EQ(rowsOf(target), std::vector<std::string>{"zzzd"});  // columns 0 and 1 show layer column 2
}

TEST(Graphics, DrawsAPictureIntoItself) {
  auto pic = pictureOf({"abcd", "efgh"});
  // Both rows become "aabb" only if the draw reads the source as it was before any pixel was
  // written.
  pic->graphics().DrawPicture(pic, 0, 0, 4, 2, 0, 0, 2, 1);  // its top left quarter blown up over the whole
  EXPECT_EQ(rowsOf(*pic), (std::vector<std::string>{"aabb", "aabb"}));
  auto shifted = pictureOf({"abcd"});
  // Drawing left to right in place would smear 'a' along the whole row; "aabc" shows each pixel is
  // read before it is overwritten.
  shifted->graphics().DrawPicture(shifted, 1, 0);
  EXPECT_EQ(rowsOf(*shifted), std::vector<std::string>{"aabc"});
}

// FillRect paints ForeColor over the rectangle, clipped to the picture. The extreme cases check
// that x + w is not wrapped: INT_MAX + INT_MAX lies past the right edge, and INT_MIN + INT_MAX
// ends at -1.
TEST(Graphics, FillRectClipsOnEverySide) {
  struct Case {
    int x, y, w, h;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 1, 2, 2, {"......", ".zz...", ".zz...", "......"}},
      {-2, -2, 3, 3, {"z.....", "......", "......", "......"}},
      {4, 2, 10, 10, {"......", "......", "....zz", "....zz"}},
      {-1, -1, 8, 6, {"zzzzzz", "zzzzzz", "zzzzzz", "zzzzzz"}},
      {0, 0, 0, 3, kBlank},
      {0, 0, 3, -1, kBlank},
      {6, 0, 1, 1, kBlank},
      {INT_MAX, 0, INT_MAX, 1, kBlank},
      {INT_MIN, 0, INT_MAX, 1, kBlank},
  };
  for (const Case& c : cases) {
    Picture target(6, 4);
    // The test expects charOf to read this colour back as 'z'.
    target.graphics().ForeColor = RGB('z', 'z', 'z');
    target.graphics().FillRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(rowsOf(target), c.expected) << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
  }
}

// At depth 16 each channel keeps its top five bits, and the low three bits repeat the top three of
// those five. For example, 0x0F keeps 00001 and becomes 00001'000 = 0x08.
TEST(Picture, Depth16KeepsFiveBitsPerChannelRepeatedIntoTheLowBits) {
  auto pic = NewPicture(4, 1, 16);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->pixel(0, 0), 0xFFFFFFFFu);  // white survives the reduction

  // 0x12 = 00010'010 -> 00010'000; 0x34 = 00110'100 -> 00110'001; 0x56 = 01010'110 -> 01010'010.
  pic->graphics().ForeColor = RGB(0x12, 0x34, 0x56);
  pic->graphics().FillRect(0, 0, 1, 1);
  // The three reduced channels from the comment above, under a full alpha byte.
  EXPECT_EQ(pic->pixel(0, 0), 0xFF103152u);

  Picture src(3, 1, 32);
  src.setPixel(0, 0, 0xFF07F8FFu);  // 0x07 -> 0x00, 0xF8 -> 0xFF, 0xFF -> 0xFF
  src.setPixel(1, 0, 0xFF847B21u);  // already representable: kept
  src.setPixel(2, 0, 0xFF0F1F2Fu);  // 0x0F -> 0x08, 0x1F -> 0x18, 0x2F -> 0x29
  EXPECT_EQ(src.pixel(2, 0), 0xFF0F1F2Fu) << "depth 32 keeps all 8 bits";
  // Pixels are reduced to the destination's depth as they are written, not taken from the source's
  // depth.
  pic->graphics().DrawPicture(&src, 1, 0);
  EXPECT_EQ(pic->pixel(1, 0), 0xFF00FFFFu);
  EXPECT_EQ(pic->pixel(2, 0), 0xFF847B21u);
  EXPECT_EQ(pic->pixel(3, 0), 0xFF081829u);

  // Scaled drawing reduces too, and so does setPixel.
  pic->graphics().DrawPicture(&src, 0, 0, 1, 1, 2, 0, 1, 1);
  EXPECT_EQ(pic->pixel(0, 0), 0xFF081829u);
  pic->setPixel(0, 0, 0xFF0F1F2Fu);
  EXPECT_EQ(pic->pixel(0, 0), 0xFF081829u);

  // A depth-16 picture drawn into a depth-32 one keeps its (already reduced) values.
  Picture deep(4, 1, 32);
  // A reduced value is already representable in five bits per channel, so copying it at depth 32
  // changes nothing.
  deep.graphics().DrawPicture(pic, 0, 0);
  EXPECT_EQ(deep.pixel(3, 0), 0xFF081829u);
}

// Each kind of change, assignment included, must leave version() strictly greater than before it.
TEST(Picture, EveryChangeBumpsTheVersion) {
  Picture pic(4, 4);
  auto src = pictureOf({"ab"});
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"setPixel", [&] { pic.setPixel(1, 1, 0xFF000000u); }},
      {"clear", [&] { pic.clear(); }},
      {"FillRect", [&] { pic.graphics().FillRect(0, 0, 2, 2); }},
      {"DrawPicture", [&] { pic.graphics().DrawPicture(src, 0, 0); }},
      {"DrawPicture scaled", [&] { pic.graphics().DrawPicture(src, 0, 0, 4, 4, 0, 0, 2, 1); }},
      {"assignment", [&] { pic = Picture(4, 4); }},
  };
  for (const auto& c : changes) {
    // Versions are compared within each change, so the test needs only an increase, never a
    // particular step size.
    const uint64_t before = pic.version();
    c.change();
    EXPECT_GT(pic.version(), before) << c.what;
  }
}

// A copy owns its own pixels, and its graphics() draws into the copy alone.
TEST(Picture, CopyDrawsIntoItselfNotTheOriginal) {
  Picture original(2, 1);
  Picture copy(original);
  copy.graphics().ForeColor = RGB('z', 'z', 'z');
  copy.graphics().FillRect(0, 0, 2, 1);
  EXPECT_EQ(rowsOf(copy), std::vector<std::string>{"zz"});
  EXPECT_EQ(rowsOf(original), std::vector<std::string>{".."});

  Picture assigned(1, 1);
  // Assignment takes the original's 2 by 1 size, so the 2-wide fill fits it and still leaves the
  // original white.
  assigned = original;
  assigned.graphics().FillRect(0, 0, 2, 1);
  EXPECT_EQ(rowsOf(original), std::vector<std::string>{".."});
  EXPECT_EQ(assigned.Width(), 2);
}

// NewPicture returns null unless both sides are between 1 and 4096; a picture it makes starts
// white, even at depth 16.
TEST(Picture, NewPictureIsWhiteWithinTheSizeLimits) {
  struct Case {
    int w, h;
    bool made;
  };
  const Case cases[] = {
      {1, 1, true},     {4096, 1, true},  {1, 4096, true},  {0, 1, false},       {1, 0, false},
      {-1, 5, false},   {5, -1, false},   {4097, 1, false}, {1, 4097, false},    {INT_MAX, INT_MAX, false},
      {INT_MIN, 1, false},
  };
  for (const Case& c : cases) {
    const auto pic = NewPicture(c.w, c.h, 16);
    ASSERT_EQ(bool(pic), c.made) << c.w << " x " << c.h;
    if (!pic) continue;
    EXPECT_EQ(pic->Width(), c.w);
    EXPECT_EQ(pic->Height(), c.h);
    EXPECT_EQ(pic->Depth(), 16);
    // Checks the far corner, the last pixel written when the picture is filled.
    EXPECT_EQ(pic->pixel(c.w - 1, c.h - 1), 0xFFFFFFFFu);
  }
  EXPECT_EQ(NewPicture(3, 2, 32)->Depth(), 32);
  EXPECT_EQ(ScreenDepth(), 32);
}

TEST(Picture, SetPixelOutsideIsIgnored) {
  Picture pic(2, 2);
  // Writes outside the picture, including at the int extremes, are dropped without touching any
  // pixel.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MIN, INT_MAX}}) pic.setPixel(x, y, 0xFF000000u);
  EXPECT_EQ(rowsOf(pic), (std::vector<std::string>{"..", ".."}));
}

}  // namespace
}  // namespace pf
