// The 34 sound buttons, every value of every row written out here by hand: where the button lies, the picture it
// lights with and the file that picture comes from, and the four files of its sound. Each button is clicked where
// its row puts it, and what the click selects is compared with the row, so a wrong value anywhere in the
// program's own table shows here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course/pronunciation/pronunciation_fixture.h"
#include "support/bmp_writer.h"

namespace talvore::testing {
namespace {

struct SoundRow {
  const char* button;
  int left, top, width, height;
  pf::PicturePtr (*highlight)();
  const char* highlightFile;  // in the resources folder
  const char* recording;
  const char* video;
  const char* text;
  const char* secondRecording;
};

// clang-format off
const SoundRow kSoundRows[] = {
    {"btnP01",  83, 102, 55, 21, media::b,       "b.bmp",     "P01.WAV", "B002.AVI",  "P01.TXT", "P001T.WAV"},
    {"btnP02",  76, 123, 55, 20, media::ch,      "ch.bmp",    "P02.WAV", "R005.AVI",  "P02.TXT", "P002T.WAV"},
    {"btnP03",  68, 143, 55, 20, media::D,       "D.bmp",     "P03.WAV", "C007.AVI",  "P03.TXT", "P003T.WAV"},
    {"btnP04",  59, 163, 55, 20, media::gh,      "gh.bmp",    "P04.WAV", "U002.AVI",  "P04.TXT", "P004T.WAV"},
    {"btnP05",  49, 184, 55, 20, media::H,       "H.bmp",     "P05.WAV", "B001.AVI",  "P05.TXT", "P005T.WAV"},
    {"btnP06",  44, 204, 55, 20, media::j,       "j.bmp",     "P06.WAV", "B006.AVI",  "P06.TXT", "P006T.WAV"},
    {"btnP07",  40, 224, 55, 20, media::ibmp,    "i.bmp",     "P07.WAV", "R004.AVI",  "P07.TXT", "P007T.WAV"},
    {"btnP08", 147, 103, 53, 20, media::m,       "m.bmp",     "P08.WAV", "M012.AVI",  "P08.TXT", "P008T.WAV"},
    {"btnP09", 137, 124, 53, 20, media::nbmp,    "n.bmp",     "P09.WAV", "CU005.AVI", "P09.TXT", "P009T.WAV"},
    {"btnP10", 130, 143, 53, 20, media::ng,      "ng.bmp",    "P10.WAV", "U003.AVI",  "P10.TXT", "P010T.WAV"},
    {"btnP11", 123, 163, 53, 20, media::P,       "P.bmp",     "P11.WAV", "W014.AVI",  "P11.TXT", "P011T.WAV"},
    {"btnP12", 114, 184, 53, 20, media::q_min,   "q_min.bmp", "P12.WAV", "M001.AVI",  "P12.TXT", "P012T.WAV"},
    {"btnP13", 108, 204, 53, 20, media::Q,       "Q.bmp",     "P13.WAV", "U004.AVI",  "P13.TXT", "P013T.WAV"},
    {"btnP14",  99, 223, 53, 21, media::r,       "r.bmp",     "P14.WAV", "U012.AVI",  "P14.TXT", "P014T.WAV"},
    {"btnP15",  91, 245, 53, 20, media::S,       "S.bmp",     "P15.WAV", "W010.AVI",  "P15.TXT", "P015T.WAV"},
    {"btnP16",  80, 264, 53, 21, media::t,       "t.bmp",     "P16.WAV", "FD002.AVI", "P16.TXT", "P016T.WAV"},
    {"btnP17",  74, 286, 53, 21, media::tlh,     "tlh.bmp",   "P17.WAV", "U003.AVI",  "P17.TXT", "P017T.WAV"},
    {"btnP18", 448, 124, 53, 20, media::v,       "v.bmp",     "P18.WAV", "CU002.AVI", "P18.TXT", "P018T.WAV"},
    {"btnP19", 456, 144, 53, 19, media::w,       "w.bmp",     "P19.WAV", "FD015.AVI", "P19.TXT", "P019T.WAV"},
    {"btnP20", 464, 164, 53, 19, media::ybmp,    "y.bmp",     "P20.WAV", "FD005.AVI", "P20.TXT", "P020T.WAV"},
    {"btnP21", 478, 204, 53, 19, media::abmp,    "a.bmp",     "P21.WAV", "C007.AVI",  "P21.TXT", "P021T.WAV"},
    {"btnP22", 486, 224, 53, 20, media::ebmp,    "e.bmp",     "P22.WAV", "CU002.AVI", "P22.TXT", "P022T.WAV"},
    {"btnP23", 494, 244, 53, 20, media::lmaiusc, "l.bmp",     "P23.WAV", "U010.AVI",  "P23.TXT", "P023T.WAV"},
    {"btnP24", 504, 265, 53, 20, media::obmp,    "o.bmp",     "P24.WAV", "B001.AVI",  "P24.TXT", "P024T.WAV"},
    {"btnP25", 510, 286, 53, 20, media::ubmp,    "u.bmp",     "P25.WAV", "W009.AVI",  "P25.TXT", "P025T.WAV"},
    {"btnP26", 509, 124, 53, 20, media::aw,      "aw.bmp",    "P26.WAV", "105.AVI",   "P26.TXT", "P026T.WAV"},
    {"btnP27", 518, 144, 53, 20, media::ay,      "ay.bmp",    "P27.WAV", "R005.AVI",  "P27.TXT", "P027T.WAV"},
    {"btnP28", 525, 164, 53, 20, media::ew,      "ew.bmp",    "P28.WAV", "106.AVI",   "P28.TXT", "P028T.WAV"},
    {"btnP29", 536, 184, 53, 20, media::ey,      "ey.bmp",    "P29.WAV", "M012.AVI",  "P29.TXT", "P029T.WAV"},
    {"btnP30", 542, 204, 53, 20, media::lw,      "lw.bmp",    "P30.WAV", "R013.AVI",  "P30.TXT", "P030T.WAV"},
    {"btnP31", 550, 224, 53, 20, media::ly,      "ly.bmp",    "P31.WAV", "B003.AVI",  "P31.TXT", "P031T.WAV"},
    {"btnP32", 441, 104, 53, 19, media::oy,      "oy.bmp",    "P32.WAV", "R009.AVI",  "P32.TXT", "P032T.WAV"},
    {"btnP33", 504, 104, 53, 19, media::uy,      "uy.bmp",    "P33.WAV", "B004.AVI",  "P33.TXT", "P033T.WAV"},
    {"btnP34", 473, 184, 53, 19, media::apostro, "'.bmp",     "P34.WAV", "R009.AVI",  "P32.TXT", "APOST.WAV"},
};
// clang-format on

// Row n's highlight file is a picture 10 + n pixels wide, so the picture a button lights with tells which file it
// was opened from.
int highlightWidth(size_t n) { return 10 + int(n); }

std::string pictureBytes(int width) {
  fixtures::BmpLayout l;
  l.width = width;
  l.height = 4;
  const std::vector<uint32_t> px(size_t(width) * 4, 0xFF2060A0u);
  const std::vector<uint8_t> bytes = fixtures::encodeBmp(l, px);
  return {bytes.begin(), bytes.end()};
}

TEST_F(PronunciationTest, EverySoundButtonSelectsTheValuesOfItsRow) {
  ASSERT_EQ(std::size(kSoundRows), pronunciation::kPhonemes.size());
  for (size_t n = 0; n < std::size(kSoundRows); ++n) {
    disc().replace(std::string("Resources/") + kSoundRows[n].highlightFile, pictureBytes(highlightWidth(n)));
  }
  disc().videoMs(100);
  ASSERT_TRUE(startAtMenu());
  ASSERT_TRUE(openPage());
  for (size_t n = 0; n < std::size(kSoundRows); ++n) {
    const SoundRow& r = kSoundRows[n];
    SCOPED_TRACE(r.button);
    // The button stands where its row puts it, and a click in the middle of that rectangle reaches it.
    pf::Canvas& b = canvasNamed(w(), r.button);
    EXPECT_EQ(b.Left(), r.left);
    EXPECT_EQ(b.Top(), r.top);
    EXPECT_EQ(b.Width(), r.width);
    EXPECT_EQ(b.Height(), r.height);
    const int x = r.left + r.width / 2, y = r.top + r.height / 2;
    ASSERT_EQ(w().hitTest(x, y), &b) << "a click at " << x << "," << y;
    tl().click(x, y);
    EXPECT_EQ(w().PronunTasto, &b);
    EXPECT_EQ(w().PronunAudio, r.recording);
    EXPECT_EQ(w().PronunVideo, r.video);
    EXPECT_EQ(w().PronunTesto, r.text);
    EXPECT_EQ(w().PronunAudio2, r.secondRecording);
    // Lit with its own catalogue item, which opened its own file.
    const pf::PicturePtr lit = b.Backdrop();
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit, r.highlight());
    EXPECT_EQ(lit->Width(), highlightWidth(n)) << "not the picture of " << r.highlightFile;
    ASSERT_TRUE(runUntilIdle("ThrPhonePlayer1", 60'000));
    tl().runFor(100);
  }
}

}  // namespace
}  // namespace talvore::testing
