// Bad content: missing, corrupt and hostile files and lines. Each is skipped without a wait and leaves the page
// answering the learner; nothing outside the disc's folders is opened.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "course/vocabulary/vocabulary_scenario.h"
#include "shell/cues.h"

namespace talvore::testing::vocabulary {
namespace {

// What the first item of Phrases shows and plays when one of its files or lines is bad, on entry.
struct ItemCase {
  const char* name;
  std::function<void(DiscBuilder&)> spoil;
  bool texts, picture, recording;
};
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongName = std::string(300, 'A') + ".BMP";

const ItemCase kItemCases[] = {
    {"Intact", [](DiscBuilder&) {}, true, true, true},
    {"NoPicture", [](DiscBuilder& d) { d.leaveOut("FIN_IMS2/USEFUL/U001.BMP"); }, true, false, true},
    {"CorruptPicture", [](DiscBuilder& d) { d.corrupt("FIN_IMS2/USEFUL/U001.BMP"); }, true, false, true},
    {"TruncatedPicture", [](DiscBuilder& d) { d.truncate("FIN_IMS2/USEFUL/U001.BMP", 60); }, true, false, true},
    {"NoRecording", [](DiscBuilder& d) { d.leaveOut("WAV/U001.WAV"); }, true, true, false},
    {"CorruptRecording", [](DiscBuilder& d) { d.corrupt("WAV/U001.WAV"); }, true, true, false},
    {"EmptyPictureLine", [](DiscBuilder& d) { d.setLine(1, 6, ""); }, true, false, true},
    {"EmptyRecordingLine", [](DiscBuilder& d) { d.setLine(1, 9, ""); }, true, true, false},
    // Names that try to leave their folder name files that exist: none of them opens.
    {"PictureUpAFolder", [](DiscBuilder& d) { d.setLine(1, 6, "../MYTHS/M001.BMP"); }, true, false, true},
    {"PictureUpTwoFolders", [](DiscBuilder& d) { d.setLine(1, 6, "../../FIN_IMS2/USEFUL/U002.BMP"); }, true, false,
     true},
    {"PictureInASubfolder", [](DiscBuilder& d) { d.setLine(1, 6, "USEFUL/U001.BMP"); }, true, false, true},
    {"PictureDotDot", [](DiscBuilder& d) { d.setLine(1, 6, ".."); }, true, false, true},
    {"RecordingUpAFolder", [](DiscBuilder& d) { d.setLine(1, 9, "../WAV/U002.WAV"); }, true, true, false},
    {"RecordingAbsolute", [](DiscBuilder& d) { d.setLine(1, 9, "/WAV/U002.WAV"); }, true, true, false},
    {"RecordingWithNul", [](DiscBuilder& d) { d.setLine(1, 9, std::string("U001.WAV\0.x", 11)); }, true, true, false},
    {"PictureWithNul", [](DiscBuilder& d) { d.setLine(1, 6, std::string("U001.BMP\0", 9)); }, true, false, true},
    {"OverLongPictureName", [](DiscBuilder& d) { d.setLine(1, 6, kLongName); }, true, false, true},
    {"OverLongRecordingName", [](DiscBuilder& d) { d.setLine(1, 9, std::string(5000, 'W')); }, true, true, false},
    {"NoDataFile", [](DiscBuilder& d) { d.leaveOut("DATAFILE/USEFUL.TXT"); }, false, false, false},
    {"DataFileOverOneMegabyte", [](DiscBuilder& d) { d.setLine(1, 7, std::string(1100 * 1024, 'x')); }, false, false,
     false},
};

class ItemFailureTest : public VocabularyTest, public ::testing::WithParamInterface<ItemCase> {};

// On entry, then once more through Next and Previous (back to the same item): what is missing is left out,
// nothing waits for it, the rest shows, and the pointer comes back.
TEST_P(ItemFailureTest, TheEntryAndAStepShowWhatThereIs) {
  const ItemCase& c = GetParam();
  c.spoil(disc());
  ASSERT_TRUE(openPage(1));
  const int64_t t0 = entryStart_;
  EXPECT_EQ(w().lab("LabEng").Text(), c.texts ? kPhraseEnglish : "");
  EXPECT_EQ(w().lab("LabMorvane").Text(), c.texts ? kPhraseMorvane : "");
  EXPECT_EQ(w().lab("LabCat").Text(), "Phrases");
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop() != nullptr, c.picture);
  // An unreadable data file reads as empty lines: the empty line 10 is not the "none" marker.
  EXPECT_TRUE(w().cnv("btnmore").Enabled());
  EXPECT_EQ(w().cnv("btnmore").Backdrop(), nullptr);
  const ItemFiles files = DiscBuilder::itemFiles(1, 0);
  EXPECT_EQ(tl().first("sound " + files.recording, "50", t0).has_value(), c.recording);
  EXPECT_EQ(tl().sounds(t0).size(), c.recording ? 4u : 3u);
  EXPECT_EQ(tl().first("pointer", "shown", t0),
            c.recording ? seenEndedAt(t0 + kEntryRecordingMs, DiscBuilder::kDefaultRecordingMs)
                        : t0 + kEntryRecordingMs);

  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  tl().runFor(300);
  const int64_t t1 = h().now();
  ASSERT_TRUE(clickAndFinish("btnHolPrev"));
  EXPECT_EQ(w().i, 0);
  EXPECT_EQ(w().lab("LabEng").Text(), c.texts ? kPhraseEnglish : "");
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop() != nullptr, c.picture);
  EXPECT_EQ(tl().first("sound " + files.recording, "50", t1).has_value(), c.recording);
  EXPECT_EQ(tl().first("pointer", "shown", t1),
            c.recording ? seenEndedAt(t1 + kStepRecordingMs, DiscBuilder::kDefaultRecordingMs)
                        : t1 + kStepRecordingMs);
  // Illustration draws nothing new either, and still answers.
  tl().runFor(300);
  const int64_t t2 = h().now();
  ASSERT_TRUE(clickAndFinish("btnIllustration"));
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop() != nullptr, c.picture);
  EXPECT_EQ(tl().first("pointer", "shown", t2), seenEndedAt(t2, soundMs("RECONMOD")));
}

INSTANTIATE_TEST_SUITE_P(BadContent, ItemFailureTest, ::testing::ValuesIn(kItemCases),
                         [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

// A tutor video that does not open: no wait, no closing cue; the pointer stays hidden and Tutor lit over an empty
// picture area, the player shown with the movie of an earlier Tutor mode (stopped) or none, `runvideo` stays 1,
// and the page still answers (Illustration brings the picture and the pointer back).
TEST_F(VocabularyTest, ATutorVideoThatDoesNotOpen) {
  struct Case {
    const char* name;
    std::function<void(DiscBuilder&)> spoil;
    bool afterAnEarlierVideo;  // the first item's video played, then a step to the second, whose video is spoilt
  };
  const Case kCases[] = {
      {"missing", [](DiscBuilder& d) { d.leaveOut("AVI/U001.AVI"); }, false},
      {"corrupt", [](DiscBuilder& d) { d.corrupt("AVI/U001.AVI"); }, false},
      {"truncated", [](DiscBuilder& d) { d.truncate("AVI/U001.AVI", 300); }, false},
      {"empty line", [](DiscBuilder& d) { d.setLine(1, 5, ""); }, false},
      {"up a folder", [](DiscBuilder& d) { d.setLine(1, 5, "../AVI/U002.AVI"); }, false},
      {"with a slash", [](DiscBuilder& d) { d.setLine(1, 5, "/U002.AVI"); }, false},
      {"missing after an earlier video", [](DiscBuilder& d) { d.leaveOut("AVI/U002.AVI"); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    disc() = DiscBuilder();
    c.spoil(disc());
    ASSERT_TRUE(openPage(1));
    if (c.afterAnEarlierVideo) {
      ASSERT_TRUE(clickAndFinish("btnTutor"));
      ASSERT_TRUE(clickAndFinish("btnHolNext"));
      ASSERT_FALSE(w().player("MoviePlayer2").Visible());
    }
    tl().runFor(500);
    const int64_t t0 = h().now();
    ASSERT_TRUE(clickAndFinish("btnTutor"));
    EXPECT_EQ(tl().first("ThrHolTutor", "idle", t0), t0);
    EXPECT_EQ(w().MouseCursor(), pf::Cursor::Invisible);
    EXPECT_EQ(w().cnv("btnTutor").Backdrop(), media::tutor());
    EXPECT_EQ(w().cnv("cnvHolImg").Backdrop(), nullptr);
    EXPECT_TRUE(w().player("MoviePlayer2").Visible());
    EXPECT_EQ(tl().at("MoviePlayer2.file", h().now())->text, c.afterAnEarlierVideo ? "U001.AVI" : "");
    EXPECT_EQ(tl().at("MoviePlayer2.playing", h().now())->text, "0");
    EXPECT_TRUE(tl().of("MoviePlayer2.playing", t0).empty());
    EXPECT_EQ(w().runvideo, 1);
    expectSounds(tl(), t0, {{"RECON01.WAV", 0, 50}});
    EXPECT_EQ(tl().sounds(t0).size(), 1u);
    tl().runFor(300);
    ASSERT_TRUE(clickAndFinish("btnIllustration"));
    EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
    EXPECT_NE(w().cnv("cnvHolImg").Backdrop(), nullptr);
    EXPECT_FALSE(w().player("MoviePlayer2").Visible());
    TearDown();
  }
}

// A second recording that does not open: RECON01, then at once RECON02 to its end, then the pointer.
TEST_F(VocabularyTest, ASecondRecordingThatDoesNotOpen) {
  struct Case {
    const char* name;
    std::function<void(DiscBuilder&)> spoil;
  };
  const Case kCases[] = {
      {"missing", [](DiscBuilder& d) { d.leaveOut("WAV/U001T.WAV"); }},
      {"corrupt", [](DiscBuilder& d) { d.corrupt("WAV/U001T.WAV"); }},
      {"empty line", [](DiscBuilder& d) { d.setLine(1, 10, ""); }},
      {"up a folder", [](DiscBuilder& d) { d.setLine(1, 10, "../WAV/U003T.WAV"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    disc() = DiscBuilder();
    c.spoil(disc());
    ASSERT_TRUE(openPage(1));
    tl().runFor(500);
    const int64_t t0 = h().now();
    ASSERT_TRUE(clickAndFinish("btnmore"));
    expectSounds(tl(), t0, {{"RECON01.WAV", 0, 50}, {"RECON02.WAV", 10, 50}});
    EXPECT_EQ(tl().sounds(t0).size(), 2u);
    EXPECT_EQ(tl().first("pointer", "shown", t0), seenEndedAt(t0 + 10, soundMs("RECON02")));
    EXPECT_EQ(w().cnv("btnmore").Backdrop(), media::more1());
    TearDown();
  }
}

// Over-long texts (a data file of nearly a megabyte, lines of hundreds of thousands of characters, with and
// without spaces) go into the labels exactly as read and are drawn cut to the label.
TEST_F(VocabularyTest, OverLongTextsAreShownCutToTheirLabels) {
  std::string spaced;
  while (spaced.size() < 400 * 1024) spaced += "Morvane ";
  const std::string solid(400 * 1024, 'M');
  disc().setLine(1, 3, solid).setLine(1, 4, spaced);
  ASSERT_TRUE(openPage(1));
  EXPECT_EQ(w().lab("LabEng").Text(), solid);
  EXPECT_EQ(w().lab("LabMorvane").Text(), spaced);
  EXPECT_NE(w().cnv("cnvHolImg").Backdrop(), nullptr);
  // The window was drawn with both labels on show.
  h().runFor(100);
  const pf::Framebuffer& fb = h().frame();
  bool inked = false;
  const pf::Rect r = w().lab("LabEng").rect();
  for (int y = r.y; y < r.y + r.h && !inked; ++y)
    for (int x = r.x; x < r.x + r.w && !inked; ++x) inked = fb.pixels[size_t(y) * 640 + x] == 0xFFFFFFFFu;
  EXPECT_TRUE(inked) << "no white text in LabEng";
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  expectItemShown(1, 1);
}

// A data file with fewer items than the category counts: the steps past its end show an empty item (no texts,
// no picture, More available, nothing heard) and the page goes on answering.
TEST_F(VocabularyTest, ADataFileWithFewerItemsThanTheCategory) {
  disc().items(5, 3);
  ASSERT_TRUE(openPage(5));
  ASSERT_TRUE(clickAndFinish("btnHolPrev"));  // to the tenth item, which the file does not hold
  EXPECT_EQ(w().i, 108);
  EXPECT_EQ(w().lab("LabEng").Text(), "");
  EXPECT_EQ(w().cnv("cnvHolImg").Backdrop(), nullptr);
  EXPECT_TRUE(w().cnv("btnmore").Enabled());
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  ASSERT_TRUE(clickAndFinish("btnHolNext"));
  expectItemShown(5, 0);
}

// No category (a value outside 1 to 8, which no road onto the page gives): the entry plays its frames and leaves
// everything empty with the pointer hidden; Next runs its clearing steps and leaves `i` alone, and the pointer
// hidden too.
TEST_F(VocabularyTest, ACategoryOutsideTheTableShowsNothing) {
  ASSERT_TRUE(startOn(Content::Own));
  ASSERT_TRUE(runToMenu());
  tl().runFor(100);
  for (int cat : {0, 9}) {
    SCOPED_TRACE(cat);
    w().cat = cat;
    w().PagePanel1().Value(3);
    w().cnv("cnvHol").Backdrop(media::HOL_04());
    hidePointer();
    const int64_t t0 = h().now();
    w().thr("ThrHol1").Run();
    ASSERT_TRUE(runUntilIdle("ThrHol1"));
    EXPECT_EQ(h().now(), t0 + kEntryRecordingMs);
    EXPECT_EQ(w().cnv("cnvHol").Backdrop(), media::HOLB());
    EXPECT_EQ(w().lab("LabCat").Text(), "");
    EXPECT_EQ(w().lab("LabEng").Text(), "");
    EXPECT_EQ(w().cnv("cnvHolImg").Backdrop(), nullptr);
    ASSERT_TRUE(clickAndFinish("btnHolNext"));
    EXPECT_EQ(w().i, 0);
    EXPECT_EQ(w().lab("LabEng").Text(), "");
    EXPECT_EQ(w().cnv("btnIllustration").Backdrop(), media::illustration());
    EXPECT_EQ(w().MouseCursor(), pf::Cursor::Invisible);
    EXPECT_FALSE(tl().first("pointer", "shown", t0).has_value());
  }
}

}  // namespace
}  // namespace talvore::testing::vocabulary
