// The vocabulary page's entry: its frames and cues, the item controls made ready, the first item shown and heard,
// the category's name, the item picture stretched into its area, and a second visit.
#include <gtest/gtest.h>

#include "course/vocabulary/vocabulary_scenario.h"
#include "support/bmp_writer.h"
#include "vocabulary/item.h"

namespace talvore::testing::vocabulary {
namespace {

using EntryTest = VocabularyTest;

TEST_F(EntryTest, FramesCuesThenTheFirstItemAndItsRecordingThenThePointer) {
  ASSERT_TRUE(openPage(4));
  const int64_t t0 = entryStart_;
  expectPictures(tl(), t0,
                 {{"cnvHol", media::HOL_03, 250},
                  {"cnvHol", media::HOL_02, 500},
                  {"cnvHol", media::HOL_01, 750},
                  {"cnvHol", media::HOLB, 1000},
                  {"btnIllustration", media::illustration, kEntryItemMs}});
  const ItemFiles item = DiscBuilder::itemFiles(4, 0);
  expectSounds(tl(), t0,
               {{"RECON02.WAV", 500, 50},
                {"RECON02.WAV", 1000, 50},
                {"RECON01.WAV", 1100, 50},
                {item.recording.c_str(), kEntryRecordingMs, 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 4u);
  // The item controls are ready at 1000 ms, the item itself at 1250 ms.
  for (const char* key : {"LabMorvane.visible", "LabEng.visible", "cnvHolImg.visible", "btnHolNext.visible",
                          "btnHolPrev.visible"}) {
    EXPECT_EQ(tl().first(key, "1", t0), t0 + 1000) << key;
  }
  EXPECT_EQ(tl().first("LabCat", "Hol", t0), t0 + kEntryItemMs);
  EXPECT_EQ(tl().first("LabEng", DiscBuilder::english(4, 0), t0), t0 + kEntryItemMs);
  EXPECT_EQ(tl().first("LabMorvane", DiscBuilder::morvane(4, 0), t0), t0 + kEntryItemMs);
  EXPECT_EQ(tl().first("cnvHolImg", "picture", t0), t0 + kEntryItemMs);
  // The pointer stays hidden from the passage until the recording has been heard to its end.
  EXPECT_EQ(tl().at("pointer", t0)->text, "hidden");
  EXPECT_EQ(tl().first("pointer", "shown", t0),
            seenEndedAt(t0 + kEntryRecordingMs, DiscBuilder::kDefaultRecordingMs));
  EXPECT_EQ(tl().first("ThrHol1", "idle", t0), tl().first("pointer", "shown", t0));
  expectItemShown(4, 0);
  EXPECT_EQ(w().i, 0);
  // Nothing else of the page moved.
  EXPECT_EQ(w().cnv("btnTutor").Backdrop(), nullptr);
  EXPECT_EQ(w().cnv("cnvHolbar").Backdrop(), nullptr);
  EXPECT_FALSE(w().player("MoviePlayer2").Visible());
  EXPECT_TRUE(w().cnv("btnCategory").Enabled());
  EXPECT_TRUE(w().cnv("btnHolPhone").Enabled());
}

TEST_F(EntryTest, EveryCategoryOpensOnItsFirstItemUnderItsName) {
  const char* kNames[] = {"Phrases", "Myths", "Cursing", "Hol", "Commands", "Food", "Weapons", "Rituals"};
  ASSERT_TRUE(openPage(1));
  for (int cat = 1; cat <= 8; ++cat) {
    SCOPED_TRACE(kNames[cat - 1]);
    if (cat > 1) {
      ASSERT_TRUE(clickAndFinish("btnCategory"));
      ASSERT_TRUE(runToMenu());
      ASSERT_TRUE(chooseCategory(cat));
    }
    EXPECT_EQ(w().lab("LabCat").Text(), kNames[cat - 1]);
    expectItemShown(cat, 0);
    EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  }
}

// The item picture fills the 236 by 176 area whatever its own size: each direction is stretched or squeezed on
// its own, the top left source pixel in the top left corner.
TEST_F(EntryTest, ItemPictureOfAnySizeFillsThePictureArea) {
  struct Shape {
    int w, h;
  };
  const Shape kShapes[] = {{1, 1}, {2, 2}, {640, 480}, {300, 20}, {20, 300}, {236, 176}};
  const pf::Color kQuadrants[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    // Four quadrants of their own colours (a 1 by 1 picture is its top left quadrant alone).
    std::vector<uint32_t> px(size_t(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) px[size_t(y) * s.w + x] = pf::argb(kQuadrants[(x >= s.w / 2 && s.w > 1) + 2 * (y >= s.h / 2 && s.h > 1)]);
    fixtures::BmpLayout layout;
    layout.width = s.w;
    layout.height = s.h;
    layout.bits = 24;
    disc() = DiscBuilder();
    disc().replace("FIN_IMS2/USEFUL/U001.BMP", [&] {
      auto bytes = fixtures::encodeBmp(layout, px);
      return std::string(bytes.begin(), bytes.end());
    }());
    ASSERT_TRUE(openPage(1));
    const pf::PicturePtr pic = w().cnv("cnvHolImg").Backdrop();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), 236);
    EXPECT_EQ(pic->Height(), 176);
    auto expected = [&](int x, int y) {
      const int sx = x * s.w / 236, sy = y * s.h / 176;
      return px[size_t(sy) * s.w + sx];
    };
    for (auto [x, y] : {std::pair{0, 0}, {235, 0}, {0, 175}, {235, 175}, {117, 87}, {118, 88}, {60, 150}}) {
      EXPECT_EQ(pic->pixel(x, y), expected(x, y)) << x << "," << y;
    }
    TearDown();
  }
}

// Line 10 names no second recording: More shows its cover and takes no click. The marker matches without regard
// to case, as the disc's file names do.
TEST_F(EntryTest, MoreIsCoveredAndDisabledForAnItemWithoutASecondRecording) {
  for (const char* marker : {"M005T.WAV", "m005t.wav"}) {
    SCOPED_TRACE(marker);
    disc() = DiscBuilder();
    disc().setLine(1, 10, marker);
    ASSERT_TRUE(openPage(1));
    EXPECT_EQ(w().cnv("btnmore").Backdrop(), media::cover());
    EXPECT_FALSE(w().cnv("btnmore").Enabled());
    const int64_t t0 = h().now();
    clickOn("btnmore");
    tl().runFor(500);
    EXPECT_TRUE(tl().sounds(t0).empty());
    EXPECT_FALSE(tl().first("ThrHolMore", "running", t0).has_value());
    TearDown();
  }
}

TEST(ItemLines, NoSecondRecordingMarker) {
  EXPECT_TRUE(talvore::vocabulary::isNoSecondRecording("M005T.WAV"));
  EXPECT_TRUE(talvore::vocabulary::isNoSecondRecording("m005T.wav"));
  for (const char* other : {"", "M005T.WAV ", "M005T", "U001T.WAV", "M005T.WAVX"}) {
    EXPECT_FALSE(talvore::vocabulary::isNoSecondRecording(other)) << other;
  }
}

// Leaving from the fifth item and coming back opens on the first item again; the controls that the first visit
// showed are still visible when the frames start, and the ways out come back with the page's own picture.
TEST_F(EntryTest, ASecondVisitOpensOnTheFirstItemOfTheNewCategory) {
  ASSERT_TRUE(openPage(1));
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(clickAndFinish("btnHolNext"));
  expectItemShown(1, 4);
  ASSERT_TRUE(clickAndFinish("btnCategory"));
  ASSERT_TRUE(runToMenu());
  EXPECT_FALSE(w().cnv("btnCategory").Enabled());
  EXPECT_FALSE(w().cnv("btnHolPhone").Enabled());
  const int64_t before = h().now();
  ASSERT_TRUE(chooseCategory(6));
  const int64_t t0 = *tl().first("ThrHol1", "running", before);
  EXPECT_EQ(tl().at("cnvHolImg.visible", t0)->text, "1");
  EXPECT_EQ(tl().at("btnHolNext.visible", t0)->text, "1");
  EXPECT_EQ(tl().first("btnCategory.enabled", "1", t0), t0 + 1000);
  EXPECT_EQ(tl().first("btnHolPhone.enabled", "1", t0), t0 + 1000);
  expectPictures(tl(), t0, {{"cnvHol", media::HOL_03, 250}, {"cnvHol", media::HOLB, 1000}});
  EXPECT_EQ(w().lab("LabCat").Text(), "Food");
  expectItemShown(6, 0);
}

// A Next click while the entry's recording still plays starts the Next sequence at once: no guard of the page
// waits for the entry.
TEST_F(EntryTest, NextDuringTheEntrysRecordingStartsAtOnce) {
  disc().recordingMs(1500);
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  clickOn("btnPhrases", 0);
  ASSERT_TRUE(tl().runUntil([this] { return !isIdle(w(), "ThrHol1"); }));
  tl().runFor(kEntryRecordingMs + 500);
  ASSERT_FALSE(isIdle(w(), "ThrHol1"));
  const int64_t t0 = h().now();
  clickOn("btnHolNext");
  EXPECT_EQ(tl().first("ThrHolNext", "running", t0), t0);
  EXPECT_EQ(tl().first("sound CHIRP.WAV", "50", t0), t0);
  ASSERT_TRUE(tl().runUntil([this] { return pageIdle(); }));
  expectItemShown(1, 1);
}

}  // namespace
}  // namespace talvore::testing::vocabulary
