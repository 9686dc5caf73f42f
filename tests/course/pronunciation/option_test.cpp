// The Phoneme, More and Example buttons, each after each state of the page: nothing chosen, a sound chosen,
// after another option, and after itself.
#include <gtest/gtest.h>

#include <ostream>

#include "course/pronunciation/pronunciation_fixture.h"

namespace talvore::testing {
namespace {

enum class Before { NothingChosen, SoundChosen, OtherOption, SameOption };

struct OptionCase {
  int option;  // 0 Phoneme, 1 More, 2 Example
  Before before;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
  static const char* const kBefore[] = {"nothing chosen", "a sound chosen", "another option", "itself"};
  *os << options()[size_t(c.option)].button << " after " << kBefore[int(c.before)];
}

// The option played before: Phoneme after Example, More after Phoneme, Example after More.
const Option& otherOf(int option) { return options()[size_t((option + 2) % 3)]; }

constexpr int kRecordingMs = 310;  // ends 10 ms after an ask of the 30 ms wait
constexpr int kVideoMs = 1100;     // stops 100 ms after an ask of the 200 ms wait
constexpr int kOptionCueMs = 400;  // the kit's RECON10 (250 ms), asked at 0, 200 and 400

class OptionTest : public PronunciationTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, LightsItsButtonOnlyAndPlaysItsPartOfTheChosenSound) {
  const OptionCase c = GetParam();
  const Option& o = options()[size_t(c.option)];
  disc().recordingMs(kRecordingMs).videoMs(kVideoMs);
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  if (c.before != Before::NothingChosen) select(2);
  if (c.before == Before::OtherOption) play(otherOf(c.option));
  if (c.before == Before::SameOption) play(o);
  const bool wasShown = w().player("MoviePlayer3").Visible();

  const int64_t t0 = h().now();
  clickOn(o.button);
  // The click lights the button (a lit one stays lit) and starts its player, which at once puts the two others
  // out and hides the pointer.
  tl().sample();
  EXPECT_EQ(canvasNamed(w(), o.button).Backdrop(), o.highlight());
  for (const Option& other : options()) {
    if (other.button != o.button) {
      EXPECT_FALSE(lit(other.button)) << other.button;
    }
  }
  EXPECT_EQ(tl().first(o.player, "running", t0), t0);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  if (c.before == Before::SameOption) {
    EXPECT_FALSE(tl().firstPic(o.button, nullptr, t0).has_value());
  }
  ASSERT_TRUE(runUntilIdle(o.player, 10'000));

  int64_t end;
  if (c.before == Before::NothingChosen) {
    // Only the two cues, after the option's pause; nothing read from the disc, no sound button touched.
    const int pause = c.option == 2 ? 0 : 200;
    end = t0 + pause + kOptionCueMs;
    expectSounds(tl(), t0, {{"RECON10.wav", pause, 50}, {"RECON02.WAV", pause + kOptionCueMs, 50}});
    EXPECT_EQ(tl().sounds(t0).size(), 2u);
    EXPECT_FALSE(tl().first("runvideo", "1", t0).has_value());
    EXPECT_EQ(tl().first("MoviePlayer3.visible", "1", t0), std::nullopt);
  } else {
    // The chosen button blinks for 200 ms, then the option cue; then its part of the sound.
    pf::Canvas& chosen = w().cnv("btnP02");
    EXPECT_EQ(w().PronunTasto, &chosen);
    EXPECT_EQ(chosen.Backdrop(), media::ch());
    std::vector<SoundStep> heard = {{"RECON10.wav", 200, 50}};
    const int part = 200 + kOptionCueMs;
    if (c.option == 2) {
      end = t0 + part + 1200;  // the video stops 1100 ms in, the wait asks at 1200
      EXPECT_EQ(tl().first("runvideo", "1", t0), t0 + part);
      EXPECT_EQ(tl().first("MoviePlayer3.file", "R005.AVI", t0), wasShown ? std::nullopt : std::optional(t0 + part));
      EXPECT_EQ(tl().first("MoviePlayer3.playing", "1", t0), t0 + part);
      EXPECT_EQ(tl().first("MoviePlayer3.playing", "0", t0), t0 + part + kVideoMs);
      EXPECT_TRUE(w().player("MoviePlayer3").Visible());
    } else {
      end = t0 + part + 330;  // the recording ends 310 ms in, the wait asks at 330
      heard.push_back(c.option == 0 ? SoundStep{"P02.WAV", part, 100} : SoundStep{"P002T.WAV", part, 200});
      EXPECT_FALSE(tl().first("runvideo", "1", t0).has_value());
    }
    heard.push_back({"RECON02.WAV", int(end - t0), 50});
    expectSounds(tl(), t0, heard);
    EXPECT_EQ(tl().sounds(t0).size(), heard.size());
    EXPECT_EQ(tl().firstPic("btnP02", nullptr, t0), t0);
    EXPECT_EQ(tl().firstPic("btnP02", media::ch(), t0 + 1), t0 + 200);
  }
  EXPECT_EQ(tl().first(o.player, "idle", t0), end);
  EXPECT_EQ(tl().first("pointer", "shown", t0), end);
  // The button stays lit after its player; a video area that was shown stays shown.
  EXPECT_EQ(canvasNamed(w(), o.button).Backdrop(), o.highlight());
  if (wasShown) {
    EXPECT_FALSE(tl().first("MoviePlayer3.visible", "0", t0).has_value());
  }
  for (const std::string& t : guardThreads()) {
    if (t != o.player) {
      EXPECT_FALSE(tl().first(t, "running", t0).has_value()) << t;
    }
  }
}

std::string caseName(const ::testing::TestParamInfo<OptionCase>& info) {
  static const char* const kOption[] = {"Phoneme", "More", "Example"};
  static const char* const kBefore[] = {"NothingChosen", "SoundChosen", "AfterOtherOption", "AfterItself"};
  return std::string(kOption[info.param.option]) + kBefore[int(info.param.before)];
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionTest,
                         ::testing::Values(OptionCase{0, Before::NothingChosen}, OptionCase{1, Before::NothingChosen},
                                           OptionCase{2, Before::NothingChosen}, OptionCase{0, Before::SoundChosen},
                                           OptionCase{1, Before::SoundChosen}, OptionCase{2, Before::SoundChosen},
                                           OptionCase{0, Before::OtherOption}, OptionCase{1, Before::OtherOption},
                                           OptionCase{2, Before::OtherOption}, OptionCase{0, Before::SameOption},
                                           OptionCase{1, Before::SameOption}, OptionCase{2, Before::SameOption}),
                         caseName);

}  // namespace
}  // namespace talvore::testing
