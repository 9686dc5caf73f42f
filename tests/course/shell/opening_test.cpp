// The opening sequence on the splash page and its hand-over to the main menu.
#include <gtest/gtest.h>

#include "course/shell/shell_scenario.h"

namespace talvore::testing::screens {
namespace {

class OpeningTest : public ScreenTest, public ::testing::WithParamInterface<Content> {
 protected:
  // What the splash labels should read: lines 4 and 3 of the Phrases data file, or nothing without a disc.
  std::pair<std::string, std::string> expectedLabels() const {
    switch (content_) {
      case Content::Own:
      case Content::NoLogo: return {kPhraseMorvane, kPhraseEnglish};
      case Content::Demo: {
        auto lines = readDiscLines(fs::path(demoVolumes()) / "Untitled" / "DATAFILE" / "USEFUL.TXT");
        return {lines.size() > 3 ? lines[3] : "", lines.size() > 2 ? lines[2] : ""};
      }
      default: return {"", ""};
    }
  }
};

// Counted from the moment the music starts; the lines are read before it, while SPLASH01 is shown.
TEST_P(OpeningTest, FramesMusicAndPhraseThenTheMenuOpensAfter15700ms) {
  if (!startOn(GetParam())) GTEST_SKIP() << "demo content not built";
  tl().runFor(1000);
  const auto music = tl().first("sound music01.WAV", "50");
  EXPECT_EQ(music.has_value(), hasResources(content_));
  // Without the music, nothing is read from a disc either, and the sequence runs from the start.
  const int64_t t0 = music.value_or(0);
  EXPECT_LT(t0, 1000);

  // The splash page has no handler: clicks on the labels and in the middle change nothing.
  for (pf::StaticText* label : {&w().lab("Label1"), &w().lab("Label2")}) clickOn(*label);
  tl().click(320, 240);
  ASSERT_TRUE(runToMenu());

  // The phrase: both labels hold their text by the time the music starts.
  const auto [morvane, english] = expectedLabels();
  EXPECT_EQ(w().lab("Label1").Text(), morvane);
  EXPECT_EQ(w().lab("Label2").Text(), english);
  for (const char* label : {"Label1", "Label2"}) {
    auto set = tl().at(label, t0);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->text, static_cast<pf::StaticText&>(*w().controlNamed(label)).Text())
        << label << " was set after the music started";
  }

  // The pointer stays hidden until the menu's opening has ended.
  const int64_t menu = t0 + 15700;
  auto pointer = tl().of("pointer");
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[0].text, "hidden");
  EXPECT_EQ(pointer[1].text, "shown");
  EXPECT_EQ(pointer[1].t, menu + kMenuOpeningMs);
  EXPECT_TRUE(h().backend().cursorVisible());

  // The splash page until ThrMain1 takes over, which shows the menu page.
  EXPECT_EQ(tl().first("page", "1"), menu);
  EXPECT_EQ(tl().at("page", menu - 1)->text, "0");
  EXPECT_EQ(tl().first("ThrMain1", "running"), menu);
  EXPECT_EQ(tl().first("ThrStart", "idle", 1), menu);

  if (!hasResources(content_)) {
    EXPECT_TRUE(tl().sounds().empty());
    return;
  }
  EXPECT_EQ(tl().at("cnvStartsplash", t0 > 0 ? t0 - 1 : 0)->pic, media::SPLASH01());
  expectPictures(tl(), t0,
                 {{"cnvStartsplash", media::SPLASH02, 3000},
                  {"cnvStartsplash", media::SPLASH03, 4500},
                  {"cnvStartsplash", media::SPLASH04, 5200},
                  {"cnvStartsplash", media::SPLASH05, 5900},
                  {"cnvStartsplash", media::SPLASH, 7900},
                  {"cnvMain", media::MAIN_04, 15400}});
  EXPECT_EQ(tl().at("page", t0 + 15400)->text, "0");
  expectSounds(tl(), t0, {{"music01.WAV", 0, 50}, {"CHIRP.WAV", 13400, 50}});
  expectPictures(tl(), menu, menuOpeningFrames());
  expectSounds(tl(), menu, menuOpeningSounds());
  EXPECT_EQ(tl().sounds().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Content, OpeningTest,
                         ::testing::Values(Content::Own, Content::NoDisc, Content::Bare, Content::Demo),
                         printContent);

}  // namespace
}  // namespace talvore::testing::screens
