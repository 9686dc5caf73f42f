// Bad content on the pronunciation page: recordings, videos, explanations and pictures that are missing, corrupt,
// empty, binary or huge. Each is skipped as the page's sequences say, the timing stays, and the page is free again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "course/pronunciation/pronunciation_fixture.h"

namespace talvore::testing {
namespace {

// ---- The presentation on a bad disc --------------------------------------------------------------------------

struct BadFile {
  const char* name;
  std::function<void(DiscBuilder&)> spoil;
  bool recordingPlays;
  bool videoPlays;
  std::string label;  // what the explanation label shows
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

std::string explanation() {
  const auto lines = DiscBuilder::textLines("P02.TXT");
  return lines[0] + "\r" + lines[1];
}
std::string megabyteLine() { return std::string((size_t{1} << 20) - 2, 'x'); }

const std::vector<BadFile>& badFiles() {
  static const std::vector<BadFile> cases = {
      {"RecordingMissing", [](DiscBuilder& d) { d.leaveOut("WAV/P02.WAV"); }, false, true, explanation()},
      {"RecordingCorrupt", [](DiscBuilder& d) { d.corrupt("WAV/P02.WAV"); }, false, true, explanation()},
      {"RecordingTruncated", [](DiscBuilder& d) { d.truncate("WAV/P02.WAV", 60); }, false, true, explanation()},
      {"VideoMissing", [](DiscBuilder& d) { d.leaveOut("AVI/R005.AVI"); }, true, false, explanation()},
      {"VideoCorrupt", [](DiscBuilder& d) { d.corrupt("AVI/R005.AVI"); }, true, false, explanation()},
      {"VideoTruncated", [](DiscBuilder& d) { d.truncate("AVI/R005.AVI", 300); }, true, false, explanation()},
      {"TextMissing", [](DiscBuilder& d) { d.leaveOut("TXTFILES/P02.TXT"); }, true, true, ""},
      {"TextOfOneLine", [](DiscBuilder& d) { d.replace("TXTFILES/P02.TXT", "only one\r\n"); }, true, true,
       "only one\r"},
      {"TextEmpty", [](DiscBuilder& d) { d.replace("TXTFILES/P02.TXT", ""); }, true, true, "\r"},
      {"TextBinary",
       [](DiscBuilder& d) { d.replace("TXTFILES/P02.TXT", std::string("\x00\xff\x01\r\n\x80\x9f\xc3(\r\n\x7f", 12)); },
       true, true, std::string("\x00\xff\x01\r\x80\x9f\xc3(", 8)},
      {"TextOfAMegabyte", [](DiscBuilder& d) { d.replace("TXTFILES/P02.TXT", megabyteLine() + "\r\n"); }, true, true,
       megabyteLine() + "\r"},
      {"TextOverAMegabyte",
       [](DiscBuilder& d) { d.replace("TXTFILES/P02.TXT", std::string((size_t{1} << 20) + 1, 'y')); }, true, true, ""},
  };
  return cases;
}

class BadFileTest : public PronunciationTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, ThePresentationSkipsWhatCannotBeReadAndThePageIsFreeAgain) {
  const BadFile& c = GetParam();
  c.spoil(disc());
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  const int64_t t0 = select(2);
  const int64_t end = c.videoPlays ? t0 + 3000 + 1000 : t0 + 3000;  // the 1 s video stops on an ask
  EXPECT_EQ(tl().first("ThrPhonePlayer1", "idle", t0), end);
  EXPECT_EQ(tl().first("pointer", "shown", t0), end);
  EXPECT_EQ(tl().firstPic("btnPronunExam", media::PRONUNEXAMPLE(), t0), t0 + 1000);
  EXPECT_EQ(tl().firstPic("btnPronunExam", nullptr, t0 + 1), end);
  EXPECT_EQ(tl().first("sound P02.WAV", "50", t0).has_value(), c.recordingPlays);
  expectSounds(tl(), t0, {{"RECON02.WAV", int(end - t0), 50}});
  EXPECT_EQ(tl().first("LabPronun.visible", "1", t0), t0 + 2000);
  EXPECT_EQ(w().lab("LabPronun").Text(), c.label);
  EXPECT_EQ(tl().first("MoviePlayer3.visible", "1", t0).has_value(), c.videoPlays);
  // The flag stays up when no video opened: every wait raises it itself.
  EXPECT_EQ(w().runvideo, c.videoPlays ? 0 : 1);
  // The page answers again: the Phoneme button plays at once.
  const int64_t t1 = play(options()[0]);
  EXPECT_EQ(tl().first("ThrPhonePlayer2", "running", t1), t1);
  EXPECT_EQ(tl().first("sound P02.WAV", "100", t1).has_value(), c.recordingPlays);
}

INSTANTIATE_TEST_SUITE_P(Disc, BadFileTest, ::testing::ValuesIn(badFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// ---- The option players on a bad disc ------------------------------------------------------------------------

// A recording or video that does not open is neither played nor waited for: the ready cue follows the option cue.
TEST_F(PronunciationTest, OptionPlayersGoOnAtOnceWithoutTheirFile) {
  disc().leaveOut("WAV/P02.WAV").corrupt("WAV/P002T.WAV").leaveOut("AVI/R005.AVI");
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  select(2);
  for (const Option& o : options()) {
    SCOPED_TRACE(o.button);
    const int64_t t0 = play(o);
    // The blink (200 ms), then RECON10 (250 ms), seen ended at the third ask, 400 ms after it started.
    expectSounds(tl(), t0, {{"RECON10.wav", 200, 50}, {"RECON02.WAV", 600, 50}});
    EXPECT_EQ(tl().sounds(t0).size(), 2u);
    EXPECT_EQ(tl().first(o.player, "idle", t0), t0 + 600);
    EXPECT_EQ(tl().first("pointer", "shown", t0), t0 + 600);
    EXPECT_FALSE(w().player("MoviePlayer3").Visible());
  }
  EXPECT_EQ(w().runvideo, 1);
}

// A highlight that cannot be opened leaves its button unlit: the sound is presented all the same, the options act
// as if nothing were chosen, and a second click presents it again.
TEST_F(PronunciationTest, AMissingHighlightLeavesTheButtonUnlitAndTheOptionsActAsIfNothingWereChosen) {
  disc().leaveOut("Resources/ch.bmp");
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  const int64_t t0 = select(2);
  EXPECT_FALSE(lit("btnP02"));
  EXPECT_EQ(w().PronunImg, nullptr);
  EXPECT_EQ(w().PronunTasto, &w().cnv("btnP02"));
  expectSounds(tl(), t0, {{"P02.WAV", 0, 50}});
  const int64_t t1 = play(options()[0]);
  expectSounds(tl(), t1, {{"RECON10.wav", 200, 50}, {"RECON02.WAV", 600, 50}});
  EXPECT_FALSE(tl().first("sound P02.WAV", "100", t1).has_value());
  const int64_t t2 = h().now();
  clickOn("btnP02");
  EXPECT_EQ(tl().first("ThrPhonePlayer1", "running", t2), t2);
  ASSERT_TRUE(runUntilIdle("ThrPhonePlayer1"));
  expectSounds(tl(), t2, {{"P02.WAV", 0, 50}});
}

// A frame or a cue that the resources folder lacks is left out; the timing stays.
TEST_F(PronunciationTest, AMissingFrameOrCueIsLeftOutAndTheTimingStays) {
  disc().leaveOut("Resources/PRONU_03.BMP").leaveOut("Resources/RECON10.wav");
  ASSERT_TRUE(startAtMenu());
  w().cat = 1;
  w().PagePanel1().Value(4);
  hidePointer();
  tl().sample();
  const int64_t t0 = h().now();
  w().thr("ThrPhoneIn").Run();
  ASSERT_TRUE(runUntilIdle("ThrPhoneIn"));
  EXPECT_EQ(tl().firstPic("cnvPronun", nullptr, t0), t0 + 500);
  expectPictures(tl(), t0, {{"cnvPronun", media::PRONU_02, 700}, {"cnvPronun", media::PRONUNB, 1150}});
  EXPECT_EQ(tl().first("pointer", "shown", t0), t0 + 1400);
  tl().runFor(100);
  select(2);
  // Without the option cue the recording follows the blink at once.
  const int64_t t1 = play(options()[0]);
  expectSounds(tl(), t1, {{"P02.WAV", 200, 100}});
}

// With neither resources nor a disc the page still runs its sequences to their ends, silent and empty.
TEST_F(PronunciationTest, WithoutAnyContentEverySequenceStillEnds) {
  ASSERT_TRUE(startAtMenu(Content::Bare));
  ASSERT_TRUE(openPage());
  const int64_t t0 = select(2);
  EXPECT_EQ(tl().first("ThrPhonePlayer1", "idle", t0), t0 + 3000);
  for (const Option& o : options()) play(o);
  clickOn("btnPhoneHol");
  ASSERT_TRUE(runUntilIdle("ThrPhoneOut"));
  EXPECT_EQ(w().PagePanel1().Value(), 3);
  EXPECT_TRUE(tl().sounds(t0).empty());
}

}  // namespace
}  // namespace talvore::testing
