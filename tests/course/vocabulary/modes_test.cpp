// The three item modes: Illustration, Tutor and More, each on its own and after each other.
#include <gtest/gtest.h>

#include <ostream>

#include "course/vocabulary/vocabulary_scenario.h"

namespace talvore::testing::vocabulary {
namespace {

using ModesTest = VocabularyTest;

TEST_F(ModesTest, IllustrationDrawsThePictureAgainAndWaitsForItsCue) {
  ASSERT_TRUE(openPage(1));
  tl().runFor(500);
  const pf::PicturePtr before = w().cnv("cnvHolImg").Backdrop();
  const int64_t t0 = h().now();
  ASSERT_TRUE(clickAndFinish("btnIllustration"));
  // A new picture of the same item, drawn at once; the pointer goes only then, and comes back after the cue.
  auto drawn = tl().of("cnvHolImg", t0);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].t, t0);
  EXPECT_NE(drawn[0].pic, before);
  expectItemShown(1, 0);
  expectSounds(tl(), t0, {{"RECONMOD.wav", 0, 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 1u);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  EXPECT_EQ(tl().first("pointer", "shown", t0), seenEndedAt(t0, soundMs("RECONMOD")));
  EXPECT_EQ(w().cnv("btnIllustration").Backdrop(), media::illustration());
  EXPECT_TRUE(tl().of("btnIllustration", t0).empty());  // it was lit already
}

TEST_F(ModesTest, TutorPlaysTheItemsVideoInThePicturesPlaceAndWaitsForItsEnd) {
  disc().lengthMs(DiscBuilder::itemFiles(1, 0).tutorVideo, 1500);
  ASSERT_TRUE(openPage(1));
  tl().runFor(500);
  const int64_t t0 = h().now();
  ASSERT_TRUE(clickAndFinish("btnTutor"));
  EXPECT_EQ(tl().firstPic("btnIllustration", nullptr, t0), t0);
  EXPECT_EQ(tl().firstPic("btnTutor", media::tutor(), t0), t0);
  EXPECT_EQ(tl().first("cnvHolImg", "nil", t0), t0);
  EXPECT_EQ(tl().first("MoviePlayer2.visible", "1", t0), t0);
  EXPECT_EQ(tl().first("MoviePlayer2.file", DiscBuilder::itemFiles(1, 0).tutorVideo, t0), t0);
  EXPECT_EQ(tl().first("MoviePlayer2.playing", "1", t0), t0);
  EXPECT_EQ(tl().first("runvideo", "1", t0), t0);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  // The video ends at 1.5 s; the wait sees it at its next look, then the pointer and the closing cue.
  auto ended = tl().first("MoviePlayer2.playing", "0", t0);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(*ended, t0 + 1500);
  EXPECT_EQ(tl().first("runvideo", "0", t0), t0 + 1500);
  const int64_t seen = seenEndedAt(t0, 1500);
  EXPECT_EQ(tl().first("pointer", "shown", t0), seen);
  expectSounds(tl(), t0, {{"RECON01.WAV", 0, 50}, {"RECON02.WAV", int(seen - t0), 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 2u);
  EXPECT_EQ(tl().first("ThrHolTutor", "idle", t0), seen);
  // The player stays on show with its last frame until another item action.
  EXPECT_TRUE(w().player("MoviePlayer2").Visible());
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop(), nullptr);
  EXPECT_EQ(w().cnv("btnTutor").Backdrop(), media::tutor());

  // Again: the same video from its start, with both cues.
  const int64_t t1 = h().now() + 300;
  tl().runFor(300);
  ASSERT_TRUE(clickAndFinish("btnTutor"));
  EXPECT_EQ(tl().first("MoviePlayer2.playing", "1", t1), t1);
  EXPECT_EQ(tl().first("MoviePlayer2.playing", "0", t1), t1 + 1500);
  expectSounds(tl(), t1, {{"RECON01.WAV", 0, 50}, {"RECON02.WAV", int(seen - t0), 50}});
}

TEST_F(ModesTest, MorePlaysTheSecondRecordingLouderBetweenItsCues) {
  disc().lengthMs(DiscBuilder::itemFiles(1, 0).secondRecording, 500);
  ASSERT_TRUE(openPage(1));
  tl().runFor(500);
  const pf::PicturePtr picture = w().cnv("cnvHolImg").Backdrop();
  const int64_t t0 = h().now();
  ASSERT_TRUE(clickAndFinish("btnmore"));
  EXPECT_EQ(tl().firstPic("btnIllustration", nullptr, t0), t0);
  EXPECT_EQ(tl().firstPic("btnmore", media::more1(), t0), t0);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  // RECON01 overlaps the second recording, which starts 10 ms later at volume 100; the closing cue follows it
  // at the wait's next look and is waited for too.
  const int64_t closing = seenEndedAt(t0 + 10, 500);
  expectSounds(tl(), t0,
               {{"RECON01.WAV", 0, 50},
                {DiscBuilder::itemFiles(1, 0).secondRecording.c_str(), 10, 100},
                {"RECON02.WAV", int(closing - t0), 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 3u);
  EXPECT_EQ(tl().first("pointer", "shown", t0), seenEndedAt(closing, soundMs("RECON02")));
  // The picture and the item stay; More stays lit.
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop(), picture);
  EXPECT_TRUE(tl().of("cnvHolImg", t0).empty());
  EXPECT_EQ(w().cnv("btnmore").Backdrop(), media::more1());
  EXPECT_EQ(w().i, 0);

  // Again: the same three sounds, More lit throughout.
  tl().runFor(300);
  const int64_t t1 = h().now();
  ASSERT_TRUE(clickAndFinish("btnmore"));
  EXPECT_EQ(tl().sounds(t1).size(), 3u);
  EXPECT_TRUE(tl().of("btnmore", t1).empty());
}

enum class Mode { Illustration, Tutor, More };
const char* modeName(Mode m) { return m == Mode::Illustration ? "Illustration" : m == Mode::Tutor ? "Tutor" : "More"; }
const char* modeButton(Mode m) {
  return m == Mode::Illustration ? "btnIllustration" : m == Mode::Tutor ? "btnTutor" : "btnmore";
}

struct ModePair {
  Mode first, second;
  int item;  // 0 has a second recording, 1 none (More then stays covered and takes no click)
};
void PrintTo(const ModePair& p, std::ostream* os) {
  *os << modeName(p.second) << " after " << modeName(p.first) << " on item " << p.item;
}

class ModeAfterModeTest : public VocabularyTest, public ::testing::WithParamInterface<ModePair> {};

// The page after one mode and then another: the lit mode button, the More button (cover untouched), the picture
// area (item picture or the player) and the pointer.
TEST_P(ModeAfterModeTest, ShowsTheSecondMode) {
  const ModePair& p = GetParam();
  ASSERT_TRUE(openPage(1));
  if (p.item == 1) {
    ASSERT_TRUE(clickAndFinish("btnHolNext"));
  }
  ASSERT_TRUE(clickAndFinish(modeButton(p.first)));
  ASSERT_TRUE(clickAndFinish(modeButton(p.second)));
  // What the page should show: the entry leaves Illustration; More on an item without a second recording takes
  // no click; the player shows from Tutor on until Illustration hides it.
  const bool moreRefused = p.item == 1;
  Mode lit = Mode::Illustration;
  bool playerShown = false;
  for (Mode m : {p.first, p.second}) {
    if (m == Mode::More && moreRefused) continue;
    lit = m;
    if (m == Mode::Tutor) playerShown = true;
    if (m == Mode::Illustration) playerShown = false;
  }
  EXPECT_EQ(w().cnv("btnIllustration").Backdrop(), lit == Mode::Illustration ? media::illustration() : nullptr);
  EXPECT_EQ(w().cnv("btnTutor").Backdrop(), lit == Mode::Tutor ? media::tutor() : nullptr);
  if (moreRefused) {
    EXPECT_EQ(w().cnv("btnmore").Backdrop(), media::cover());
    EXPECT_FALSE(w().cnv("btnmore").Enabled());
  } else {
    EXPECT_EQ(w().cnv("btnmore").Backdrop(), lit == Mode::More ? media::more1() : nullptr);
    EXPECT_TRUE(w().cnv("btnmore").Enabled());
  }
  EXPECT_EQ(w().player("MoviePlayer2").Visible(), playerShown);
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop() != nullptr, !playerShown);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  EXPECT_EQ(w().i, 12 * p.item);
  EXPECT_EQ(w().lab("LabEng").Text(), DiscBuilder::english(1, p.item));
}

std::vector<ModePair> allPairs() {
  std::vector<ModePair> out;
  for (int item : {0, 1})
    for (Mode a : {Mode::Illustration, Mode::Tutor, Mode::More})
      for (Mode b : {Mode::Illustration, Mode::Tutor, Mode::More}) out.push_back({a, b, item});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ModeAfterModeTest, ::testing::ValuesIn(allPairs()),
                         [](const ::testing::TestParamInfo<ModePair>& info) {
                           return std::string(modeName(info.param.second)) + "After" + modeName(info.param.first) +
                                  "OnItem" + std::to_string(info.param.item);
                         });

}  // namespace
}  // namespace talvore::testing::vocabulary
