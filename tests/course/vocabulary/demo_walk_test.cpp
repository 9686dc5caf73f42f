// One walk over the vocabulary page on the demo content: a category from the main menu, its first item, Next,
// Tutor with a real video, More, Previous, and back to the main menu. With TALVORE_DOCS_DIR set it also writes
// the README's screenshots of the page and of Tutor mode there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "course/vocabulary/vocabulary_scenario.h"

namespace talvore::testing::vocabulary {
namespace {

using VocabularyDemoWalk = VocabularyTest;

TEST_F(VocabularyDemoWalk, CategoryItemsModesAndBackToTheMenu) {
  if (!startOn(Content::Demo)) GTEST_SKIP() << "demo content not built";
  const char* docs = std::getenv("TALVORE_DOCS_DIR");
  auto shot = [&](const char* name) {
    if (!docs) return;
    std::filesystem::create_directories(docs);
    EXPECT_TRUE(h().screenshot((std::filesystem::path(docs) / name).string())) << name;
  };
  const auto lines = readDiscLines(demoVolumes() + "/Untitled/DATAFILE/FOOD.TXT");
  ASSERT_GE(lines.size(), 24u);
  ASSERT_TRUE(runToMenu());
  ASSERT_TRUE(chooseCategory(6));
  EXPECT_EQ(w().lab("LabCat").Text(), "Food");
  EXPECT_EQ(w().lab("LabEng").Text(), lines[2]);
  EXPECT_EQ(w().lab("LabMorvane").Text(), lines[3]);
  ASSERT_NE(w().cnv("cnvHolImg").Backdrop(), nullptr);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  const int64_t entry = *tl().first("ThrHol1", "running");
  EXPECT_TRUE(tl().first("sound " + lines[8], "50", entry).has_value()) << "the first item's recording";
  tl().runFor(200);
  shot("vocabulary.png");

  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  EXPECT_EQ(w().i, 12);
  EXPECT_EQ(w().lab("LabEng").Text(), lines[14]);

  // Tutor: the item's video plays in the picture's place to its end.
  tl().runFor(300);
  int64_t t0 = h().now();
  clickOn("btnTutor");
  ASSERT_TRUE(tl().runUntil([this] { return w().player("MoviePlayer2").isPlaying(); }, 1000));
  EXPECT_EQ(w().player("MoviePlayer2").Movie()->path().substr(w().player("MoviePlayer2").Movie()->path().rfind('/') + 1),
            lines[16]);
  tl().runFor(1000);
  shot("vocabulary-tutor.png");
  ASSERT_TRUE(runUntilIdle("ThrHolTutor", 30000));
  EXPECT_TRUE(tl().first("sound RECON02.WAV", "50", t0).has_value());
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);

  // More, where the item has a second recording; else More is covered.
  tl().runFor(300);
  t0 = h().now();
  if (lines[21] != "M005T.WAV") {
    ASSERT_TRUE(clickAndFinish("btnmore"));
    EXPECT_EQ(tl().first("sound " + lines[21], "100", t0), t0 + 10);
  } else {
    EXPECT_FALSE(w().cnv("btnmore").Enabled());
  }

  ASSERT_TRUE(clickAndFinish("btnHolPrev"));
  EXPECT_EQ(w().i, 0);
  EXPECT_EQ(w().lab("LabEng").Text(), lines[2]);

  ASSERT_TRUE(clickAndFinish("btnCategory"));
  EXPECT_EQ(w().i, 0);
  ASSERT_TRUE(runToMenu());
}

}  // namespace
}  // namespace talvore::testing::vocabulary
