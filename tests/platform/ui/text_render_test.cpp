#include "platform/ui/text_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Where a picture has ink, and in how many bands of rows separated by empty rows (the lines of text).
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  int pixels = 0;
  int bands = 0;
  bool any() const { return pixels > 0; }
};

Ink inkOf(const pf::Picture& pic) {
  Ink ink;
  bool inBand = false;
  for (int y = 0; y < pic.Height(); ++y) {
    bool rowInk = false;
    for (int x = 0; x < pic.Width(); ++x) {
      if ((pic.pixel(x, y) >> 24) == 0) continue;
      rowInk = true;
      ++ink.pixels;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
    if (rowInk && !inBand) ++ink.bands;
    inBand = rowInk;
  }
  return ink;
}

pf::TextStyle style(int size = 18, int align = 0, bool multiline = true) {
  pf::TextStyle s;
  s.size = size;
  s.align = align;
  s.multiline = multiline;
  s.color = pf::RGB(255, 0, 0);
  return s;
}

bool samePixels(const pf::Picture& a, const pf::Picture& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  return std::equal(a.pixels(), a.pixels() + size_t(a.Width()) * a.Height(), b.pixels());
}

TEST(TextRender, DrawsOpaqueTextColourOnTransparency) {
  pf::PicturePtr pic = pf::renderText("Hello", style(), 120, 30);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Width(), 120);
  EXPECT_EQ(pic->Height(), 30);
  Ink ink = inkOf(*pic);
  EXPECT_GT(ink.pixels, 40);
  EXPECT_EQ(ink.bands, 1);
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x) {
      const uint32_t p = pic->pixel(x, y);
      ASSERT_TRUE(p == pf::kTransparent || p == 0xFFFF0000u) << std::hex << p << " at " << x << "," << y;
    }
}

TEST(TextRender, EachKindOfLineBreakStartsALowerLine) {
  pf::PicturePtr one = pf::renderText("AB", style(), 100, 80);
  pf::PicturePtr cr = pf::renderText("AB\rAB", style(), 100, 80);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(cr, nullptr);
  const Ink a = inkOf(*one), b = inkOf(*cr);
  EXPECT_EQ(b.bands, 2);
  EXPECT_EQ(b.minY, a.minY);
  EXPECT_GT(b.maxY, a.maxY + 10);
  // An empty first line still takes its place.
  const Ink lower = inkOf(*pf::renderText("\rAB", style(), 100, 80));
  EXPECT_GT(lower.minY, a.maxY);
  for (const char* text : {"AB\r\nAB", "AB\nAB"}) EXPECT_TRUE(samePixels(*pf::renderText(text, style(), 100, 80), *cr));
  // A single-line label draws its first line only.
  EXPECT_TRUE(samePixels(*pf::renderText("AB\rCD", style(18, 0, false), 100, 80), *one));
}

TEST(TextRender, AlignmentMovesEachLine) {
  const Ink left = inkOf(*pf::renderText("Hi", style(18, 0), 200, 30));
  const Ink centre = inkOf(*pf::renderText("Hi", style(18, 1), 200, 30));
  const Ink right = inkOf(*pf::renderText("Hi", style(18, 2), 200, 30));
  ASSERT_TRUE(left.any() && centre.any() && right.any());
  EXPECT_LT(left.minX, 5);
  EXPECT_NEAR((centre.minX + centre.maxX) / 2.0, 100.0, 4.0);
  EXPECT_GT(right.maxX, 190);
  EXPECT_EQ(centre.maxX - centre.minX, left.maxX - left.minX);
  EXPECT_EQ(right.maxX - right.minX, left.maxX - left.minX);

  // Per line: a short second line, right-aligned, ends where the long first one does (give or take the
  // letters' side bearings).
  pf::PicturePtr two = pf::renderText("WIDE LINE\rI", style(18, 2), 200, 60);
  const Ink first = inkOf(*pf::renderText("WIDE LINE", style(18, 2), 200, 60));
  const Ink both = inkOf(*two);
  EXPECT_NEAR(both.maxX, first.maxX, 2);
  int secondLineMinX = 1 << 30;
  for (int y = first.maxY + 2; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (two->pixel(x, y) >> 24) secondLineMinX = std::min(secondLineMinX, x);
  EXPECT_GT(secondLineMinX, 180);
}

TEST(TextRender, MultilineWrapsAtSpacesAndBreaksLongWords) {
  const std::string words = "AAA BBB CCC DDD";
  EXPECT_EQ(inkOf(*pf::renderText(words, style(18, 0), 300, 100)).bands, 1);
  const Ink wrapped = inkOf(*pf::renderText(words, style(18, 0), 90, 100));
  EXPECT_GE(wrapped.bands, 2);
  EXPECT_LE(wrapped.maxX, 89);
  EXPECT_EQ(inkOf(*pf::renderText(words, style(18, 0, false), 90, 100)).bands, 1);

  const std::string longWord = "WWWWWWWWWWWW";
  const Ink broken = inkOf(*pf::renderText(longWord, style(18, 0), 50, 200));
  EXPECT_GE(broken.bands, 3);
  // Far too narrow for any letter: one letter a line, and no endless loop.
  EXPECT_NE(pf::renderText(longWord, style(18, 0), 3, 400), nullptr);
}

// Only the lines that start inside the picture are wrapped: a megabyte of text, with spaces or without, draws
// what its beginning draws (and does not take hours).
TEST(TextRender, AHugeTextDrawsWhatItsBeginningDraws) {
  std::string noSpace(size_t{1} << 20, 'x');
  std::string words;
  while (words.size() < (size_t{1} << 20)) words += "abcdefg ";
  for (const std::string* text : {&noSpace, &words}) {
    const pf::PicturePtr whole = pf::renderText(*text, style(19, 1), 217, 95);
    const pf::PicturePtr start = pf::renderText(text->substr(0, 400), style(19, 1), 217, 95);
    ASSERT_NE(whole, nullptr);
    EXPECT_GE(inkOf(*whole).bands, 4);
    EXPECT_TRUE(samePixels(*whole, *start));
  }
}

TEST(TextRender, MacRomanBytesShowAsTheirCharacters) {
  pf::PicturePtr macRoman = pf::renderText("caf\x8E", style(), 100, 30);    // not UTF-8: read as Mac Roman
  pf::PicturePtr utf8 = pf::renderText("caf\xC3\xA9", style(), 100, 30);
  pf::PicturePtr plain = pf::renderText("cafe", style(), 100, 30);
  EXPECT_TRUE(samePixels(*macRoman, *utf8));
  EXPECT_FALSE(samePixels(*macRoman, *plain));
  EXPECT_TRUE(inkOf(*pf::renderText("\xA5\xD2\xD3\xC9", style(), 100, 30)).any());
}

TEST(TextRender, FontsAndStylesAreTold) {
  pf::TextStyle times = style(), lower = style(), sans = style(), bold = style();
  times.font = "Times New Roman";
  lower.font = "Times new roman";
  sans.font = "Arial";
  bold.bold = true;
  pf::PicturePtr a = pf::renderText("Rag", times, 100, 30);
  EXPECT_TRUE(samePixels(*a, *pf::renderText("Rag", lower, 100, 30)));
  EXPECT_FALSE(samePixels(*a, *pf::renderText("Rag", sans, 100, 30)));
  EXPECT_GT(inkOf(*pf::renderText("Rag", bold, 100, 30)).pixels, inkOf(*a).pixels);
  // The pixel size is the text size: a larger size makes taller letters.
  EXPECT_GT(inkOf(*pf::renderText("H", style(36), 100, 60)).maxY - inkOf(*pf::renderText("H", style(36), 100, 60)).minY,
            inkOf(*pf::renderText("H", style(18), 100, 60)).maxY - inkOf(*pf::renderText("H", style(18), 100, 60)).minY);
  pf::TextStyle unknown = style();
  unknown.font = "No Such Font";
  EXPECT_TRUE(inkOf(*pf::renderText("Rag", unknown, 100, 30)).any());
}

TEST(TextRender, ResultsAreCachedAndOddSizesAreSafe) {
  pf::PicturePtr a = pf::renderText("Cached", style(), 100, 30);
  EXPECT_EQ(pf::renderText("Cached", style(), 100, 30), a);
  pf::TextStyle blue = style();
  blue.color = pf::RGB(0, 0, 255);
  pf::PicturePtr b = pf::renderText("Cached", blue, 100, 30);
  EXPECT_NE(b, a);
  EXPECT_FALSE(samePixels(*a, *b));

  EXPECT_FALSE(inkOf(*pf::renderText("", style(), 100, 30)).any());
  EXPECT_EQ(pf::renderText("x", style(), 0, 30), nullptr);
  EXPECT_EQ(pf::renderText("x", style(), 30, -1), nullptr);
  EXPECT_EQ(pf::renderText("x", style(), 5000, 30), nullptr);
  EXPECT_NE(pf::renderText("Clipped\rlines\rbelow", style(40), 20, 5), nullptr);
  EXPECT_NE(pf::renderText("Tiny", style(0), 100, 30), nullptr);
  EXPECT_NE(pf::renderText(std::string("nul\0inside\x01", 12), style(), 100, 30), nullptr);
}

}  // namespace

namespace {

// Layout work grows with what the label can show, never with the length of its text: a content line of a
// megabyte without a space once froze the window for minutes while its lines were measured over and over.
TEST(TextRender, LongTextsCostWhatTheLabelShows) {
  auto repeat = [](const std::string& unit, size_t n) {
    std::string s;
    s.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  const size_t mib = size_t(1) << 20;
  struct Case {
    const char* what;
    std::string text;
    bool multiline;
  };
  const Case cases[] = {
      {"one long word", std::string(mib, 'W'), true},
      {"a short word, then a long one", "A " + std::string(mib, 'W'), true},
      {"narrow letters", std::string(mib, 'i'), true},
      {"spaces only", std::string(mib, ' '), true},
      {"many short words", repeat("ab ", mib / 3), true},
      {"many lines", repeat("x\r", mib / 2), true},
      {"zero-width characters", repeat("\xE2\x80\x8B", mib / 3), true},
      {"zero-width words", repeat("\xE2\x80\x8B\xE2\x80\x8B ", mib / 7), true},
      {"single line", std::string(mib, 'W'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = pf::textLayoutBytes();
    pf::PicturePtr pic = pf::renderText(c.text, style(19, 1, c.multiline), 139, 113);
    ASSERT_NE(pic, nullptr);
    // The opening's labels: six lines of 139 pixels. Measuring each line a few dozen times is fine; measuring
    // the text, or a line per character, is not.
    EXPECT_LT(pf::textLayoutBytes() - before, 200'000u);
  }
  // What lies below the picture changes nothing.
  EXPECT_TRUE(samePixels(*pf::renderText(std::string(mib, 'W'), style(19), 139, 113),
                         *pf::renderText(std::string(200, 'W'), style(19), 139, 113)));
  EXPECT_TRUE(inkOf(*pf::renderText(std::string(mib, 'W'), style(19), 139, 113)).bands >= 5);
}

TEST(TextRender, CacheHoldsABoundedAmount) {
  for (int i = 0; i < 70; ++i) {
    std::string text(size_t(256) << 10, 'a');
    text += std::to_string(i);
    ASSERT_NE(pf::renderText(text, style(), 200, 100), nullptr);
    ASSERT_LE(pf::textCacheBytes(), size_t(32) << 20);
  }
  // A picture larger than the whole cache is drawn, just not kept.
  const size_t held = pf::textCacheBytes();
  pf::PicturePtr big = pf::renderText("big", style(), 2900, 2900);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(inkOf(*big).any());
  EXPECT_EQ(pf::textCacheBytes(), held);
  // Small ones still are.
  pf::PicturePtr small = pf::renderText("small", style(), 100, 30);
  EXPECT_EQ(pf::renderText("small", style(), 100, 30), small);
}

}  // namespace
