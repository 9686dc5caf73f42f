// Bad content: pictures, recordings, data lines and videos that are missing, corrupt, too small or named to leave
// their folder. Each is left out, not waited for, and the timing stays as it is; nothing is read outside the disc.
#include <filesystem>
#include <fstream>

#include "drill_scenario.h"
#include "support/bmp_writer.h"

namespace talvore::testing::drilltests {
namespace {

enum class Bad { Missing, Corrupt };
inline void PrintTo(Bad b, std::ostream* os) { *os << (b == Bad::Missing ? "Missing" : "Corrupt"); }

// Each test of this suite spoils one picture of the disc, by leaving it out or putting garbage in its place.
class BadPictureTest : public DrillTest, public ::testing::WithParamInterface<Bad> {
 protected:
  void spoil(const std::string& path) {
    if (GetParam() == Bad::Missing) {
      disc().leaveOut(path);
    } else {
      disc().corrupt(path);
    }
  }
  // No piece of `pieces` was laid since `t0`.
  void expectNoPieces(int64_t t0, std::span<const drill::Piece> pieces) {
    for (const drill::Piece& p : pieces) EXPECT_TRUE(tl().of(std::string(p.area.name()), t0).empty()) << p.area.name();
  }
};

TEST_P(BadPictureTest, BarePagePictureLeavesThePageAsItWas) {
  spoil("FIN_IMS2/USEFUL/NAKED.BMP");
  startAtMenu();
  const pf::PicturePtr before = w().cnv("CnvDrill1").Backdrop();
  const int64_t t0 = askQuestion(1, 1, 0, {0, 1, 2, 3});
  EXPECT_EQ(w().cnv("CnvDrill1").Backdrop(), before);
  expectPieces(t0, std::span(drill::kDrill1Pieces).first(7), folderPath("DRILL02.BMP"));
  EXPECT_EQ(tl().first("TxtQ5", kCr + morvane(0), t0), t0 + 3400);
}

TEST_P(BadPictureTest, KindOneDrillPictureLeavesThePiecesOutInTheSameTime) {
  spoil("FIN_IMS2/USEFUL/DRILL02.BMP");
  startAtMenu();
  const int64_t t0 = askQuestion(1, 1, 0, {0, 1, 2, 3});
  expectNoPieces(t0, drill::kDrill1Pieces);
  EXPECT_EQ(tl().first("TxtQ5", kCr + morvane(0), t0), t0 + 3400);
}

TEST_P(BadPictureTest, KindTwoDrillPictureLeavesPiecesAndUnlitCardsOut) {
  spoil("FIN_IMS2/USEFUL/DRILL01.BMP");
  startAtMenu();
  const int64_t t0 = askQuestion(1, 2, 1, {0, 1, 2, 3});
  expectNoPieces(t0, drill::kDrill1Pieces);
  EXPECT_EQ(tl().first("TxtQ5", kCr + english(1), t0), t0 + 3450);
  recordStarts("ThrDrill1In");
  clickOn("TxtQ2");
  // The lit card comes from the highlight sheet; the unlit ones cannot be made and stay as they are.
  EXPECT_TRUE(isCutOf(w().cnv("cnvDrill1c").Backdrop(), folderPath("DRILL01H.BMP"), drill::kLitCards[1]));
  for (const char* c : {"cnvDrill1b", "cnvDrill1d", "cnvDrill1e"}) EXPECT_EQ(canvasNamed(w(), c).Backdrop(), nullptr);
  ASSERT_TRUE(runUntilIdle("ThrSplay"));
  const int64_t t1 = h().now();
  clickOn("cnvDrill1Choose");
  const pf::PicturePtr lit = w().cnv("cnvDrill1Choose").Backdrop();
  ASSERT_NE(lit, nullptr);
  ASSERT_TRUE(runUntilDrillIdle());
  // The choose button keeps its lit picture through the feedback; the pauses stay.
  EXPECT_TRUE(tl().of("cnvDrill1Choose", t1 + 1).size() == 1u);
  expectSounds(tl(), t1, {{"RIGHT01.WAV", 50, 100}});
  EXPECT_EQ(w().RightScore, 1);
}

TEST_P(BadPictureTest, DrillTwoPictureLeavesThePageBareAndTakesTwoSeconds) {
  spoil("FIN_IMS2/USEFUL/DRILL08.BMP");
  startAtMenu();
  const int64_t t0 = askQuestion(1, 3, 0, {0, 1, 2, 3});
  expectNoPieces(t0, drill::kDrill2Pieces);
  expectSounds(tl(), t0, {{"RECON02.WAV", 0, 50}, {files(0).recording.c_str(), 4000, 50}});
}

TEST_P(BadPictureTest, HighlightSheetLeavesCardsChooseAndBarUnlitButTheyStillAct) {
  spoil("FIN_IMS2/USEFUL/DRILL01H.BMP");
  startAtMenu();
  askQuestion(1, 2, 0, {0, 1, 2, 3});
  const pf::PicturePtr card1 = w().cnv("cnvDrill1b").Backdrop();
  clickOn("TxtQ1");
  EXPECT_EQ(w().cnv("cnvDrill1b").Backdrop(), card1) << "not lit";
  EXPECT_TRUE(isCutOf(w().cnv("cnvDrill1c").Backdrop(), folderPath("DRILL01.BMP"), drill::kDrill1Pieces[1].cut));
  EXPECT_EQ(w().splay, files(0).recording);
  ASSERT_TRUE(runUntilIdle("ThrSplay"));
  recordStarts("ThrHol1");
  clickOn("btnDrillHol");
  EXPECT_EQ(w().cnv("cnvDrill1h").Backdrop(), nullptr);
  ASSERT_TRUE(runUntilIdle("ThrDrill1Out"));
  EXPECT_EQ(starts("ThrHol1").size(), 1u);
}

TEST_P(BadPictureTest, RepeatSheetLeavesTheFlashOutButNotItsPause) {
  spoil("FIN_IMS2/USEFUL/DRILL08H.BMP");
  startAtMenu();
  askQuestion(1, 3, 2, {0, 1, 2, 3});
  const int64_t t1 = h().now();
  clickOn("btnRepeat");
  ASSERT_TRUE(runUntilIdle("ThrDrill2Repeat"));
  EXPECT_TRUE(tl().of("btnRepeat", t1).empty());
  expectSounds(tl(), t1, {{files(2).recording.c_str(), 500, 50}});
}

TEST_P(BadPictureTest, ScorePictureLeavesTheWipeBlankAndTheScorePageFollows) {
  spoil("FIN_IMS2/SCORE.BMP");
  startAtMenu();
  w().RightScore = 10;
  askQuestion(1, 1, 0, {0, 1, 2, 3});
  const int64_t t1 = h().now();
  clickOn("TxtQ1");
  // Feedback 1.4 s, emptying 450 ms, the cue 600 ms, then the wipe's last frame: a white band (the blank end
  // picture) with three columns of the bare page on its left and four on its right.
  const int64_t lastFrame = t1 + 1400 + 450 + 600 + 47 * 50;
  ASSERT_TRUE(tl().runUntil([&] { return h().now() >= lastFrame; }));
  EXPECT_EQ(w().PagePanel1().Value(), 5);
  for (int x : {2, 636}) EXPECT_EQ(screen(x, 200), grid(folderPath("NAKED.BMP"), x, 200)) << x;
  for (int x : {3, 320, 635}) EXPECT_EQ(screen(x, 200), 0xFFFFFFFFu) << x;
  ASSERT_TRUE(tl().runUntil([this] { return w().PagePanel1().Value() == 6; }));
  EXPECT_EQ(h().now(), lastFrame + 50);
}

TEST_P(BadPictureTest, ScoreHighlightSheetLeavesTheButtonUnlitButItStillLeaves) {
  spoil("FIN_IMS2/SCOREH.BMP");
  startAtMenu();
  recordStarts("ThrMain1");
  w().cat = 1;
  w().RightScore = 11;
  w().thr("ThrScoreIn").Run();
  ASSERT_TRUE(runUntilIdle("ThrScoreIn"));
  const uint32_t before = screen(300, 422);
  clickOn("btnScoreCat");
  tl().runFor(1);
  EXPECT_EQ(screen(300, 422), before);
  ASSERT_TRUE(runUntilIdle("ThrScoreOut2"));
  EXPECT_EQ(starts("ThrMain1").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, BadPictureTest, ::testing::Values(Bad::Missing, Bad::Corrupt),
                         [](const ::testing::TestParamInfo<Bad>& info) {
                           return info.param == Bad::Missing ? std::string("Missing") : std::string("Corrupt");
                         });

using BadContentTest = DrillTest;

// A flat picture of `w` by `h` in one colour, as a BMP file's bytes.
std::string flatBmp(int width, int height, uint32_t argb) {
  std::vector<uint32_t> px(size_t(width) * size_t(height), argb);
  fixtures::BmpLayout layout;
  layout.width = width;
  layout.height = height;
  const std::vector<uint8_t> bytes = fixtures::encodeBmp(layout, px);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(BadContentTest, PicturesSmallerThanThePageOrThePiecesLeaveTheRestWhite) {
  constexpr uint32_t kBlue = 0xFF0000FFu, kOlive = 0xFF848400u;  // colours a 16-bit picture keeps
  disc().replace("FIN_IMS2/USEFUL/NAKED.BMP", flatBmp(100, 80, kBlue));
  disc().replace("FIN_IMS2/USEFUL/DRILL02.BMP", flatBmp(100, 150, kOlive));
  startAtMenu();
  const int64_t t0 = askQuestion(1, 1, 0, {0, 1, 2, 3});
  const pf::PicturePtr page = w().cnv("CnvDrill1").Backdrop();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Width(), 640);
  EXPECT_EQ(page->pixel(99, 79), kBlue);
  EXPECT_EQ(page->pixel(100, 79), 0xFFFFFFFFu);
  EXPECT_EQ(page->pixel(639, 479), 0xFFFFFFFFu);
  // Card 1 (35, 136, 138 x 134) reaches the small drill picture's corner: olive up to column 99 and row 149.
  const pf::PicturePtr card = w().cnv("cnvDrill1b").Backdrop();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Width(), 138);
  EXPECT_EQ(card->pixel(0, 0), kOlive);
  EXPECT_EQ(card->pixel(64, 13), kOlive);
  EXPECT_EQ(card->pixel(65, 13), 0xFFFFFFFFu);
  EXPECT_EQ(card->pixel(64, 14), 0xFFFFFFFFu);
  // A piece wholly outside it is white, and still laid on time.
  const pf::PicturePtr right = w().cnv("cnvDrill1g").Backdrop();
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->pixel(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(tl().of("cnvDrill1g", t0).front().t, t0 + 1350);
}

TEST_F(BadContentTest, WithoutADataFileEveryKindOneAnswerIsRight) {
  disc().leaveOut("DATAFILE/USEFUL.TXT");
  startAtMenu();
  const int64_t t0 = askQuestion(1, 1, 2, {0, 1, 2, 3});
  for (const char* c : {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4"}) EXPECT_EQ(labelNamed(w(), c).Text(), kCr + kCr) << c;
  EXPECT_EQ(tl().first("TxtQ5", kCr, t0), t0 + 3400);
  EXPECT_EQ(w().answer, kCr + kCr);
  clickOn("TxtQ4");
  EXPECT_FALSE(isIdle(w(), "ThrRight"));
}

// Kind 3 without a data file: nothing to play, so the pointer is back right after the pause; the cards hold no
// recording and take no answer (the bar still leaves).
TEST_F(BadContentTest, WithoutADataFileKindThreeHasNothingToPlayOrJudge) {
  disc().leaveOut("DATAFILE/USEFUL.TXT");
  startAtMenu();
  const int64_t t0 = askQuestion(1, 3, 0, {0, 1, 2, 3});
  EXPECT_EQ(tl().first("pointer", "shown", t0 + 1), t0 + 4000);
  EXPECT_EQ(w().lab("TxtQ6").Text(), kCr);
  for (const Change& s : tl().sounds(t0 + 1)) ADD_FAILURE() << s.key;
  clickOn("TxtQ6");
  EXPECT_TRUE(isIdle(w(), "ThrRight1"));
  EXPECT_TRUE(isIdle(w(), "ThrWrong1"));
}

TEST_F(BadContentTest, AShortDataFileGivesTheMissingItemsEmptyLines) {
  disc().items(1, 3);
  startAtMenu();
  askQuestion(1, 1, 0, {0, 7, 2, 11});
  EXPECT_EQ(w().lab("TxtQ1").Text(), kCr + kCr + english(0));
  EXPECT_EQ(w().lab("TxtQ2").Text(), kCr + kCr);
  EXPECT_EQ(w().lab("TxtQ4").Text(), kCr + kCr);
  EXPECT_EQ(w().wsq2, "");
  // A wrong card without a wrong-answer recording: the count follows the badge at once.
  recordStarts("ThrDrill1In");
  const int64_t t1 = h().now();
  clickOn("TxtQ2");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().first("TxtWrongScore", "1", t1), t1 + 900);
  EXPECT_EQ(starts("ThrDrill1In"), std::vector<int64_t>{t1 + 1400 + 450});
}

// Names on the disc's data lines that try to leave the "WAV" folder are no file at all: nothing plays, and the
// sequences go on at once. (Each of them would name a recording that exists, were it followed.)
TEST_F(BadContentTest, RecordingNamesThatLeaveTheirFolderPlayNothing) {
  const std::string escape = "../WAV/" + DiscBuilder::itemFiles(1, 5).recording;
  disc().setLine(1, 12 * 0 + 9, escape);                                            // item 0's recording
  disc().setLine(1, 12 * 1 + 11, "../AVI/../WAV/" + DiscBuilder::itemFiles(1, 5).recording);  // item 1, wrong card
  disc().setLine(1, 12 * 2 + 9, "/Volumes/Untitled/WAV/" + DiscBuilder::itemFiles(1, 5).recording);
  startAtMenu();
  // Kind 3 asking item 0: no question recording, the pointer right after the pause; the repeat plays nothing.
  const int64_t t0 = askQuestion(1, 3, 0, {0, 1, 2, 3});
  EXPECT_EQ(w().answer, escape);
  EXPECT_EQ(tl().first("pointer", "shown", t0 + 1), t0 + 4000);
  clickOn("btnRepeat");
  ASSERT_TRUE(runUntilIdle("ThrDrill2Repeat"));
  // A wrong card whose recording leaves the folder: the count follows the badge at once.
  scriptQuestion(2, 0, {0, 1, 2, 3});
  const int64_t t1 = h().now();
  clickOn("TxtQ7");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().first("TxtWrongScore2", "1", t1), t1 + 900);
  // Kind 2: card 3 (item 2) holds an absolute path: it is chosen, plays nothing, and the pointer is back at once.
  ASSERT_EQ(w().varQ3, "/Volumes/Untitled/WAV/" + DiscBuilder::itemFiles(1, 5).recording);
  const int64_t t3 = h().now();
  clickOn("TxtQ3");
  EXPECT_EQ(w().splay, w().varQ3);
  ASSERT_TRUE(runUntilIdle("ThrSplay"));
  EXPECT_EQ(h().now(), t3);
  EXPECT_EQ(w().MouseCursor(), pf::Cursor::Standard);
  for (const Change& s : tl().sounds(t0)) {
    EXPECT_NE(s.key, "sound " + DiscBuilder::itemFiles(1, 5).recording) << "at " << s.t;
  }
}

TEST_F(BadContentTest, MissingRightAndWrongSoundsAreNotWaitedFor) {
  disc().leaveOut("WAV/RIGHT01.WAV");
  disc().leaveOut("WAV/WRONG01.WAV");
  disc().leaveOut("WAV/" + DiscBuilder::itemFiles(1, 1).wrongCard);
  startAtMenu();
  askQuestion(1, 1, 0, {0, 1, 2, 3});
  scriptQuestion(1, 0, {0, 1, 2, 3});
  int64_t t1 = h().now();
  clickOn("TxtQ1");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().firstPic("cnvDrill1Right", media::drill1Right(), t1), t1);
  EXPECT_EQ(tl().first("TxtRightScore", "1", t1), t1 + 1000);
  recordStarts("ThrDrill1In");
  t1 = h().now();
  clickOn("TxtQ2");
  ASSERT_TRUE(runUntilDrillIdle());
  EXPECT_EQ(tl().firstPic("cnvDrill1Wrong", media::drill1Wrong(), t1), t1);
  EXPECT_EQ(tl().first("TxtWrongScore", "1", t1), t1 + 500);
  EXPECT_EQ(tl().first("ThrDrill1Reload", "running", t1), t1 + 1000);
}

TEST_F(BadContentTest, MissingCueAndBadgeOfTheResourcesChangeNoTiming) {
  disc().leaveOut("Resources/COMP2.WAV");
  disc().leaveOut("Resources/drill1Right.bmp");
  startAtMenu();
  w().RightScore = 10;
  askQuestion(1, 1, 0, {0, 1, 2, 3});
  const int64_t t1 = h().now();
  clickOn("TxtQ1");
  ASSERT_TRUE(tl().runUntil([this] { return w().PagePanel1().Value() == 6; }));
  EXPECT_TRUE(tl().of("cnvDrill1Right", t1).empty()) << "no badge to show";
  // No cue to wait for: the wipe follows the emptied page at once.
  EXPECT_EQ(h().now(), t1 + 1400 + 450 + 2400);
}

}  // namespace
}  // namespace talvore::testing::drilltests
