// The vertical barn-door wipe.
#include "platform/media/transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pf {
namespace {

constexpr uint32_t kStart = 0xFFFF0000u, kEnd = 0xFF0000FFu;

// One row of the image as 's' (start picture) and 'e' (end picture); every row must be the same.
std::string bandOf(const Picture& pic) {
  std::string row;
  for (int x = 0; x < pic.Width(); ++x) row += pic.pixel(x, 0) == kStart ? 's' : pic.pixel(x, 0) == kEnd ? 'e' : '?';
  for (int y = 1; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x)
      if (pic.pixel(x, y) != pic.pixel(x, 0)) return "rows differ";
  return row;
}

TEST(Transition, OnlyWipe21IsKnown) {
  EXPECT_EQ(GetQTSMPTEEffect(21).code, 21);
  for (int code : {0, 1, 20, 22, -21, 1000}) EXPECT_EQ(GetQTSMPTEEffect(code).code, 0) << code;
}

// The band is round(W * f / frames) wide (halves up) and starts at (W - band) / 2 rounded down.
TEST(Transition, BarnDoorBandGrowsFromTheMiddle) {
  struct Case {
    int width, frames, frame;
    std::string expected;
  };
  const Case cases[] = {
      {10, 4, 0, "ssssssssss"},
      {10, 4, 1, "ssseeessss"},      // 2.5 -> 3: the odd pixel left over goes right
      {10, 4, 2, "sseeeeesss"},      // 5
      {10, 4, 3, "seeeeeeees"},      // 7.5 -> 8
      {10, 4, 4, "eeeeeeeeee"},
      {9, 3, 1, "ssseeesss"},        // centred on the middle column
      {9, 3, 2, "seeeeeess"},
      {10, 96, 1, "ssssssssss"},     // 0.104 -> 0
      {10, 96, 5, "ssssesssss"},     // 0.52 -> 1
      {10, 96, 95, "eeeeeeeeee"},    // 9.9 -> 10
      {10, 4, -3, "ssssssssss"},     // frames outside 0..frames are clamped
      {10, 4, 9, "eeeeeeeeee"},
      {10, 0, 0, "eeeeeeeeee"},      // no frames: already at the end
  };
  for (const Case& c : cases) {
    auto start = std::make_shared<Picture>(c.width, 3, 16, kStart);
    auto end = std::make_shared<Picture>(c.width, 3, 16, kEnd);
    QTEffectSequence seq(GetQTSMPTEEffect(21), start, end, c.frames);
    seq.Frame = c.frame;
    const auto image = seq.Image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), 3);
    EXPECT_EQ(bandOf(*image), c.expected) << c.width << " wide, frame " << c.frame << " of " << c.frames;
  }
}

TEST(Transition, ImageIsANewPictureEachTime) {
  auto start = std::make_shared<Picture>(4, 2, 32, kStart);
  auto end = std::make_shared<Picture>(4, 2, 32, kEnd);
  QTEffectSequence seq(GetQTSMPTEEffect(21), start, end, 2);
  seq.Frame = 1;
  auto first = seq.Image();
  ASSERT_TRUE(first);
  first->clear(0xFF00FF00u);
  EXPECT_EQ(bandOf(*seq.Image()), "sees");
  EXPECT_EQ(bandOf(*start), "ssss");

  // Drawing each frame back into the start picture (as a caller may) leaves the band as the frame shows it.
  for (int f = 0; f <= 2; ++f) {
    seq.Frame = f;
    start->graphics().DrawPicture(seq.Image(), 0, 0);
  }
  EXPECT_EQ(bandOf(*start), "eeee");
}

TEST(Transition, EndPictureOfAnotherSizeIsStretched) {
  auto start = std::make_shared<Picture>(8, 2, 32, kStart);
  auto end = std::make_shared<Picture>(2, 1, 32, kEnd);
  end->setPixel(1, 0, 0xFF00FF00u);
  QTEffectSequence seq(GetQTSMPTEEffect(21), start, end, 1);
  seq.Frame = 1;
  const auto image = seq.Image();
  ASSERT_TRUE(image);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(image->pixel(3, y), kEnd);
    EXPECT_EQ(image->pixel(4, y), 0xFF00FF00u);
  }
}

TEST(Transition, UnknownEffectCopiesTheStartAndNilPicturesGiveNil) {
  auto start = std::make_shared<Picture>(4, 2, 32, kStart);
  auto end = std::make_shared<Picture>(4, 2, 32, kEnd);
  QTEffectSequence unknown(GetQTSMPTEEffect(7), start, end, 4);
  unknown.Frame = 4;
  const auto image = unknown.Image();
  ASSERT_TRUE(image);
  EXPECT_NE(image, start);
  EXPECT_EQ(bandOf(*image), "ssss");

  EXPECT_FALSE(QTEffectSequence(GetQTSMPTEEffect(21), nullptr, end, 4).Image());
  EXPECT_FALSE(QTEffectSequence(GetQTSMPTEEffect(21), start, nullptr, 4).Image());
  EXPECT_FALSE(QTEffectSequence(GetQTSMPTEEffect(7), nullptr, nullptr, 4).Image());
}

}  // namespace
}  // namespace pf
