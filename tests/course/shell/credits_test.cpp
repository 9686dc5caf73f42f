// The credits: the slide show from the content disc and the way back to the main menu.
#include <gtest/gtest.h>

#include "course/shell/shell_scenario.h"

namespace talvore::testing::screens {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16, 24}) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -8 || d > 8) return false;
  }
  return true;
}

class CreditsTest : public ScreenTest, public ::testing::WithParamInterface<Content> {
 protected:
  // At the menu, with what a visit elsewhere may have left behind: a lit overlay and a lit vocabulary bar.
  void reachMenuWithLeftovers() {
    ASSERT_TRUE(runToMenu());
    tl().runFor(500);
    w().cnv("btnOverPhrases").Visible(true);
    w().cnv("cnvHolbar").Backdrop(pf::NewPicture(4, 4, 32));
  }
};

TEST_P(CreditsTest, ThirteenSlidesAtTheirTimesThenTheMenuAfter34s) {
  if (!startOn(GetParam())) GTEST_SKIP() << "demo content not built";
  reachMenuWithLeftovers();
  const int64_t t0 = h().now();
  clickOn(w().cnv("btnCredits"));

  // At the click: the cue, no pointer, the credits page, the vocabulary bar and the overlays cleared.
  EXPECT_EQ(w().PagePanel1().Value(), 8);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Invisible);
  EXPECT_FALSE(h().backend().cursorVisible());
  EXPECT_EQ(w().cnv("cnvHolbar").Backdrop(), nullptr);
  EXPECT_FALSE(w().cnv("btnOverPhrases").Visible());
  EXPECT_FALSE(w().cnv("btnOverCommands").Visible());

  // The credits page takes no click: these change nothing.
  tl().runFor(5000);
  for (auto [x, y] : {std::pair{320, 240}, {40, 418}, {320, 52}, {150, 135}}) tl().click(x, y);
  ASSERT_TRUE(tl().runUntil(
      [this] { return w().PagePanel1().Value() == 1 && w().thr("ThrMain1").State() == pf::Thread::kNotRunning; },
      40'000));

  // One new 640 by 480 slide per table row, at its time.
  const auto shown = tl().of("CnvCredits", t0);
  ASSERT_EQ(shown.size(), slides().size());
  for (size_t k = 0; k < shown.size(); ++k) {
    const SlideFile& s = slides()[k];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(shown[k].t - t0, s.offsetMs);
    ASSERT_NE(shown[k].pic, nullptr);
    const pf::Picture& slide = *shown[k].pic;
    EXPECT_EQ(slide.Width(), 640);
    EXPECT_EQ(slide.Height(), 480);
    if (content_ == Content::Demo) continue;
    if (!hasDisc(content_) || s.width == 0) {
      // No picture: a blank slide.
      for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}}) EXPECT_EQ(slide.pixel(x, y), kWhite);
      continue;
    }
    // The picture at the top left corner, at its own size; a larger one is cut at the window's edges.
    EXPECT_TRUE(near(slide.pixel(0, 0), pf::argb(s.color)));
    EXPECT_TRUE(near(slide.pixel(s.width < 640 ? s.width - 1 : 639, s.height < 480 ? s.height - 1 : 479),
                     pf::argb(s.color)));
    if (s.width < 640) {
      EXPECT_EQ(slide.pixel(s.width, 0), kWhite);
    }
  }
  // The last slide stays.
  EXPECT_EQ(w().cnv("CnvCredits").Backdrop(), shown.back().pic);

  // Back to the menu's opening after 34 s; the pointer comes back only at its end.
  const int64_t menu = t0 + kCreditsMs;
  EXPECT_EQ(tl().first("page", "1", t0), menu);
  EXPECT_EQ(tl().at("page", menu - 1)->text, "8");
  auto pointer = tl().of("pointer", t0);
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[0].text, "hidden");
  EXPECT_EQ(pointer[0].t, t0);
  EXPECT_EQ(pointer[1].t, menu + kMenuOpeningMs);
  EXPECT_FALSE(w().cnv("btnOverPhrases").Visible());
  EXPECT_FALSE(w().cnv("btnOverCommands").Visible());
  EXPECT_EQ(w().cnv("cnvHolbar").Backdrop(), nullptr);
  EXPECT_EQ(w().thr("ThrCredits").State(), pf::Thread::kNotRunning);

  std::vector<SoundStep> sounds;
  if (hasResources(content_)) sounds.push_back({"RECON02.WAV", 0, 50});
  if (hasDisc(content_)) sounds.push_back({"ANTHEM1.WAV", 0, 100});  // at the sound's own volume
  expectSounds(tl(), t0, sounds);
  if (hasResources(content_)) {
    expectPictures(tl(), menu, menuOpeningFrames());
    expectSounds(tl(), menu, menuOpeningSounds());
  }
  // Nothing else sounded: not the clicks on the credits page.
  EXPECT_EQ(tl().sounds(t0).size(), sounds.size() + (hasResources(content_) ? 2u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Content, CreditsTest,
                         ::testing::Values(Content::Own, Content::NoDisc, Content::Bare, Content::Demo),
                         printContent);

// While a category's passage runs the menu is still shown for 1.4 s; the credits button then does nothing, and
// the passage reaches the vocabulary page undisturbed.
TEST_F(CreditsTest, CreditsClickDuringTheCategoryPassageIsDropped) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  tl().runFor(500);
  recordVocabularyEntry();
  const int64_t t0 = h().now();
  clickOn(w().cnv("btnRituals", 0));
  for (int at : {0, 700, 1390}) {
    tl().runFor(t0 + at - h().now());
    clickOn(w().cnv("btnCredits"));
    EXPECT_NE(w().PagePanel1().Value(), 8);
  }
  ASSERT_TRUE(tl().runUntil([this] { return w().thr("ThrMain2").State() == pf::Thread::kNotRunning; }, 5000));
  EXPECT_FALSE(tl().first("page", "8").has_value());
  EXPECT_FALSE(tl().first("ThrCredits", "running").has_value());
  EXPECT_FALSE(tl().first("sound RECON02.WAV", "50", t0).has_value());
  EXPECT_EQ(tl().first("page", "3", t0), t0 + 1800);
  EXPECT_EQ(hol1Starts_, std::vector<int64_t>{t0 + 1800});
  // Long after, nothing pulls the vocabulary page back to the menu.
  tl().runFor(40'000);
  EXPECT_EQ(w().PagePanel1().Value(), 3);
}

}  // namespace
}  // namespace talvore::testing::screens
