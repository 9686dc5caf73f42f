// The pronunciation page's opening, the road to it from the vocabulary page, and its sound buttons: the first
// selection and its whole presentation, another selection, a click on the selected button, every button's row.
#include <gtest/gtest.h>

#include "course/pronunciation/pronunciation_fixture.h"
#include "platform/media/sound.h"

namespace talvore::testing {
namespace {

TEST_F(PronunciationTest, OpeningPlaysItsFramesFor1400msAndForgetsTheSelectionButTheSecondRecording) {
  ASSERT_TRUE(startAtMenu());
  // What a former visit left: a sound chosen, then the page left (its button unlit).
  w().PronunAudio = "P05.WAV";
  w().PronunVideo = "B001.AVI";
  w().PronunTesto = "P05.TXT";
  w().PronunAudio2 = "P005T.WAV";
  w().PronunTasto = &w().cnv("btnP02");
  w().PronunImg = media::ch();
  w().cat = 1;
  w().PagePanel1().Value(4);
  hidePointer();
  tl().sample();
  const int64_t t0 = h().now();
  w().thr("ThrPhoneIn").Run();
  // The sound buttons wait for the opening's end: a click a moment before it is dropped.
  tl().runFor(1399);
  clickOn("btnP01");
  ASSERT_TRUE(runUntilIdle("ThrPhoneIn", 5000));

  expectPictures(tl(), t0,
                 {{"cnvPronun", media::PRONU_05, 0},
                  {"cnvPronun", media::PRONU_04, 250},
                  {"cnvPronun", media::PRONU_03, 500},
                  {"cnvPronun", media::PRONU_02, 700},
                  {"cnvPronun", media::PRONU_01, 900},
                  {"cnvPronun", media::PRONUNB, 1150}});
  expectSounds(tl(), t0, {{"RECON02.WAV", 500, 50}, {"RECON02.WAV", 1150, 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 2u);
  EXPECT_EQ(tl().first("pointer", "shown", t0), t0 + 1400);
  EXPECT_EQ(tl().first("ThrPhoneIn", "idle", t0), t0 + 1400);
  EXPECT_EQ(tl().first("PronunTasto", "nil", t0), t0);
  EXPECT_EQ(w().PronunAudio, "");
  EXPECT_EQ(w().PronunVideo, "");
  EXPECT_EQ(w().PronunTesto, "");
  EXPECT_EQ(w().PronunImg, nullptr);
  EXPECT_EQ(w().PronunAudio2, "P005T.WAV");
  EXPECT_FALSE(lit("btnP01"));
  EXPECT_FALSE(tl().first("ThrPhonePlayer1", "running", t0).has_value());
  EXPECT_EQ(w().PagePanel1().Value(), 4);
}

// The real road: the vocabulary page's pronunciation button, its way out, and the page's opening.
TEST_F(PronunciationTest, TheVocabularyPagesPronunciationButtonLeadsHere) {
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(chooseCategory(1));
  clickOn("btnHolPhone");
  ASSERT_TRUE(tl().runUntil([&] { return isIdle(w(), "ThrHolOut") && !isIdle(w(), "ThrPhoneIn"); }, 5000));
  const int64_t t0 = h().now();
  EXPECT_EQ(w().PagePanel1().Value(), 4);
  ASSERT_TRUE(runUntilIdle("ThrPhoneIn", 5000));
  EXPECT_EQ(h().now(), t0 + 1400);
  EXPECT_EQ(w().cnv("cnvPronun").Backdrop(), media::PRONUNB());
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  for (int n = 1; n <= 34; ++n) EXPECT_FALSE(lit(buttonName(n))) << n;
}

// The recording under the lit Phoneme button at once, the Example button after 1 s, the explanation after 2 s,
// the video after 3 s; the page is free again at the first 200 ms ask after the video's end.
TEST_F(PronunciationTest, FirstSelectionPresentsRecordingExplanationAndVideoInTheirOrder) {
  disc().lengthMs("P01.WAV", 1500).lengthMs("B002.AVI", 1100);
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  const int64_t t0 = h().now();
  clickOn("btnP01");
  // The handler itself: the button lit with its own highlight, the row remembered, the presentation started.
  EXPECT_EQ(w().cnv("btnP01").Backdrop(), media::b());
  EXPECT_EQ(w().PronunImg, media::b());
  EXPECT_EQ(w().PronunTasto, &w().cnv("btnP01"));
  EXPECT_EQ(w().PronunAudio, "P01.WAV");
  EXPECT_EQ(w().PronunVideo, "B002.AVI");
  EXPECT_EQ(w().PronunTesto, "P01.TXT");
  EXPECT_EQ(w().PronunAudio2, "P001T.WAV");
  EXPECT_NE(w().thr("ThrPhonePlayer1").State(), pf::Thread::kNotRunning);
  // A second and a half on, the recording still plays beside the Example button: nothing waits for it.
  tl().runFor(1400);
  EXPECT_GE(pf::Mixer::get().activeCount(), 1u);
  ASSERT_TRUE(runUntilIdle("ThrPhonePlayer1", 10'000));

  const int64_t end = t0 + 3000 + 1200;  // the video stops at 4100; the wait asks at 4200
  EXPECT_EQ(tl().first("ThrPhonePlayer1", "idle", t0), end);
  expectPictures(tl(), t0,
                 {{"btnPronunPhon", media::PRONUNPHONEME, 0}, {"btnPronunExam", media::PRONUNEXAMPLE, 1000}});
  EXPECT_EQ(tl().firstPic("btnPronunPhon", nullptr, t0), t0 + 1000);
  EXPECT_EQ(tl().firstPic("btnPronunExam", nullptr, t0 + 1), end);
  EXPECT_EQ(tl().first("pointer", "hidden", t0), t0);
  EXPECT_EQ(tl().first("pointer", "shown", t0), end);
  EXPECT_EQ(tl().first("LabPronun.visible", "1", t0), t0 + 2000);
  const auto lines = DiscBuilder::textLines("P01.TXT");
  EXPECT_EQ(tl().first("LabPronun", lines[0] + "\r" + lines[1], t0), t0 + 2000);
  EXPECT_EQ(tl().first("runvideo", "1", t0), t0 + 3000);
  EXPECT_EQ(tl().first("MoviePlayer3.visible", "1", t0), t0 + 3000);
  EXPECT_EQ(tl().first("MoviePlayer3.file", "B002.AVI", t0), t0 + 3000);
  EXPECT_EQ(tl().first("MoviePlayer3.playing", "1", t0), t0 + 3000);
  EXPECT_EQ(tl().first("MoviePlayer3.playing", "0", t0 + 3001), t0 + 4100);
  EXPECT_EQ(tl().first("runvideo", "0", t0 + 3001), t0 + 4100);
  // The recording at half volume is the first thing heard (the click itself is silent); the ready cue last.
  expectSounds(tl(), t0, {{"P01.WAV", 0, 50}, {"RECON02.WAV", int(end - t0), 50}});
  EXPECT_EQ(tl().sounds(t0).size(), 2u);
  // After the end: the explanation and the stopped video stay, all option buttons are out.
  EXPECT_TRUE(w().lab("LabPronun").Visible());
  EXPECT_TRUE(w().player("MoviePlayer3").Visible());
  EXPECT_NE(w().player("MoviePlayer3").Movie(), nullptr);
  for (const Option& o : options()) EXPECT_FALSE(lit(o.button)) << o.button;
  EXPECT_TRUE(lit("btnP01"));
}

// The second sound is chosen after a More replay of the first, which left the More button lit.
TEST_F(PronunciationTest, AnotherSelectionUnlightsTheFirstAndClearsItsPresentationFirst) {
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  select(1);
  play(options()[1]);
  ASSERT_TRUE(lit("btnPronunMore"));
  const int64_t t1 = h().now();
  clickOn("btnP34");
  // The first button goes out as the second lights, within the click.
  EXPECT_FALSE(lit("btnP01"));
  EXPECT_EQ(w().cnv("btnP34").Backdrop(), media::apostro());
  ASSERT_TRUE(runUntilIdle("ThrPhonePlayer1", 10'000));
  // Step one puts More out and hides the old explanation and video before anything new shows.
  EXPECT_EQ(tl().firstPic("btnPronunMore", nullptr, t1), t1);
  EXPECT_EQ(tl().first("LabPronun.visible", "0", t1), t1);
  EXPECT_EQ(tl().first("LabPronun", "", t1), t1);
  EXPECT_EQ(tl().first("MoviePlayer3.visible", "0", t1), t1);
  EXPECT_EQ(tl().first("MoviePlayer3.file", "", t1), t1);
  // Row 34: its own recording, row 32's explanation and video.
  EXPECT_EQ(w().PronunTasto, &w().cnv("btnP34"));
  EXPECT_EQ(w().PronunAudio2, "APOST.WAV");
  expectSounds(tl(), t1, {{"P34.WAV", 0, 50}});
  const auto lines = DiscBuilder::textLines("P32.TXT");
  EXPECT_EQ(tl().first("LabPronun", lines[0] + "\r" + lines[1], t1), t1 + 2000);
  EXPECT_EQ(tl().first("MoviePlayer3.file", "R009.AVI", t1), t1 + 3000);
}

// The selected button clicked again: the ready cue, the option buttons out (More, Example, Phoneme), nothing else.
TEST_F(PronunciationTest, ClickOnTheSelectedButtonSoundsTheCueAndPutsTheOptionButtonsOut) {
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  select(2);
  play(options()[0]);
  play(options()[1]);
  w().cnv("btnPronunExam").Backdrop(media::PRONUNEXAMPLE());
  w().cnv("btnPronunPhon").Backdrop(media::PRONUNPHONEME());
  tl().sample();
  const auto before = std::make_tuple(w().PronunAudio, w().PronunVideo, w().PronunTesto, w().PronunAudio2);
  const int64_t t0 = h().now();
  EXPECT_FALSE(w().btnP02_MouseDown(w().cnv("btnP02"), 5, 5));
  tl().sample();
  for (const Option& o : options()) EXPECT_FALSE(lit(o.button)) << o.button;
  tl().runFor(2000);
  EXPECT_EQ(tl().sounds(t0).size(), 1u);
  expectSounds(tl(), t0, {{"RECON02.WAV", 0, 50}});
  EXPECT_EQ(w().cnv("btnP02").Backdrop(), media::ch());
  EXPECT_EQ(w().PronunTasto, &w().cnv("btnP02"));
  EXPECT_EQ(before, std::make_tuple(w().PronunAudio, w().PronunVideo, w().PronunTesto, w().PronunAudio2));
  for (const std::string& t : guardThreads()) EXPECT_FALSE(tl().first(t, "running", t0).has_value()) << t;
  EXPECT_TRUE(w().lab("LabPronun").Visible());
}

// Each of the 34 buttons presents its own row: its highlight, its recording, its explanation and its video.
TEST_F(PronunciationTest, EveryButtonPresentsItsOwnRow) {
  disc().videoMs(100);
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  for (int n = 1; n <= 34; ++n) {
    SCOPED_TRACE(buttonName(n));
    const pronunciation::PhonemeEntry& r = row(n);
    const int64_t t = select(n);
    EXPECT_EQ(w().cnv(r.button).Backdrop(), r.highlight());
    EXPECT_EQ(w().PronunTasto, &w().cnv(r.button));
    EXPECT_EQ(w().PronunAudio2, r.secondRecording);
    expectSounds(tl(), t, {{std::string(r.recording).c_str(), 0, 50}});
    const auto lines = DiscBuilder::textLines(std::string(r.text));
    EXPECT_EQ(tl().first("LabPronun", lines[0] + "\r" + lines[1], t), t + 2000);
    EXPECT_EQ(tl().first("MoviePlayer3.file", std::string(r.video), t), t + 3000);
    for (int m = 1; m <= 34; ++m) {
      if (m != n) {
        EXPECT_FALSE(lit(buttonName(m))) << buttonName(m);
      }
    }
  }
}

}  // namespace
}  // namespace talvore::testing
