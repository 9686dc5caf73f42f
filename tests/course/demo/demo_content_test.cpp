// The demo content that the build generates: every file that the course opens is there under its exact name and
// opens with the platform's own decoders, the data files hold their categories' items in 12-line records, and
// the pictures, sounds and videos have the shapes the course relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/control_table.h"
#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"

// Set by the build: the folder that holds the demo disc's volume folder, and the demo resources folder.
#ifndef TALVORE_DEMO_DIR
#define TALVORE_DEMO_DIR ""
#endif
#ifndef TALVORE_DEMO_RESOURCES
// Without these fallbacks the file would not compile when the build sets neither macro; SetUp
// decides whether the folders are really there.
#define TALVORE_DEMO_RESOURCES ""
#endif

namespace {

namespace fs = std::filesystem;

// The disc is the volume folder "Untitled" under the demo folder, the same volume name as the
// course's recordings path in item.h.
const fs::path kDisc = fs::path(TALVORE_DEMO_DIR) / "Untitled";
const fs::path kResources = fs::path(TALVORE_DEMO_RESOURCES);

// Reads in binary so that the CR LF line ends the data files rely on reach crlfLines unchanged.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The span only views the string's storage. In picture() and sound() the string returned by
// readAll lives until the end of the full expression, which covers the decode call.
std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

pf::PicturePtr picture(const fs::path& p) { return pf::decodeBmp(bytesOf(readAll(p))); }
std::shared_ptr<const pf::PcmData> sound(const fs::path& p) { return pf::decodeWav(bytesOf(readAll(p))); }
// The frame count is widened to 64 bits before the multiplication, and the division truncates:
// kMixRate / 10 frames give exactly 100 ms, and one frame fewer gives 99.
int64_t lengthMs(const pf::PcmData& pcm) { return int64_t(pcm.frames()) * 1000 / pf::kMixRate; }

// The names in a folder, as stored (the course asks for them by exact name first).
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> out;
  // The error_code overload turns a missing folder into an empty set instead of an exception, so
  // each expected file is reported as absent on its own.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) out.insert(e.path().filename().string());
  return out;
}

// Lines of a text file cut at CR LF, as the content readers cut them.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Only the pair CR LF cuts, so a lone LF stays inside a line. The text after the last CR LF is
  // always pushed, so "a\r\nb\r\n" gives {"a", "b", ""} and an empty text gives one empty line.
  for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2) out.push_back(text.substr(start, p - start));
  out.push_back(text.substr(start));
  return out;
}

// For example, "btnP%02d" with 7 gives "btnP07" and "P%03dT.WAV" with 5 gives "P005T.WAV"; the
// 32-byte buffer is ample for these formats.
std::string numbered(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// A negative result from layout::find records a failure naming the control, and the index is
// clamped to entry 0 so the read stays inside kControls; the caller's size checks then compare
// against that entry.
const layout::ControlSpec& control(std::string_view name, int32_t index = layout::kNoIndex) {
  const int p = layout::find(name, index);
  EXPECT_GE(p, 0) << name;
  return layout::kControls[size_t(std::max(p, 0))];
}

// How much two same-sized regions of two pictures differ: the sum of channel differences.
int64_t difference(const pf::Picture& a, int ax, int ay, const pf::Picture& b, int bx, int by, int w, int h) {
  int64_t d = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = a.pixel(ax + x, ay + y), q = b.pixel(bx + x, by + y);
      for (int shift = 0; shift < 24; shift += 8) d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
    }
  return d;
}

class DemoContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp skips the body of every test of the fixture, so an unbuilt demo gives
    // skipped tests rather than failures.
    if (!fs::is_directory(kDisc) || !fs::is_directory(kResources)) GTEST_SKIP() << "demo content not generated";
  }
};

// --- The resources folder ---------------------------------------------------------------------------------------

const std::vector<std::string>& catalogue() {
  // Built once, on the first call: 61 fixed names, then the 34 sound-button pictures, 95 in all,
  // the count checked below.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> n{"SPLASH01.BMP", "SPLASH02.BMP", "SPLASH03.BMP", "SPLASH04.BMP", "SPLASH05.BMP",
                               "SPLASH.BMP", "MAINB.BMP", "MAIN_01.BMP", "MAIN_02.BMP", "MAIN_03.BMP", "MAIN_04.BMP",
                               "WHITE.BMP", "HOLB.BMP", "HOL_01.BMP", "HOL_02.BMP", "HOL_03.BMP", "HOL_04.BMP",
                               "PRONUNB.BMP", "PRONU_01.BMP", "PRONU_02.BMP", "PRONU_03.BMP", "PRONU_04.BMP",
                               "PRONU_05.BMP", "SCORE.BMP", "DRILL03.BMP", "DRILL08.BMP", "PRONUNPHONEME.bmp",
                               "PRONUNMORE.bmp", "PRONUNEXAMPLE.bmp", "PRONUNHOL.bmp", "PRONUNDRILL.bmp", "phone.bmp",
                               "drill.bmp", "btnprev.BMP", "btnnext.bmp", "categoryhol.bmp", "illustration.bmp",
                               "tutor.bmp", "more1.bmp", "cover.bmp", "HPHRASES.bmp", "HMYTHS.bmp", "HCURSES.bmp",
                               "HHOL.bmp", "HCOMMANDS.bmp", "HFOOD.bmp", "HWEAPONS.bmp", "HRITUALS.bmp",
                               "drill1Right.bmp", "drill01Wrong.bmp", "COMP2.WAV", "RECONMOD.wav", "RECON01.WAV",
                               "RECON05.WAV", "RECON02.WAV", "RECON10.wav", "CHIRP.WAV", "music01.WAV", "COMP1.WAV",
                               "COMP4.WAV", "MUSIC.WAV"};
    for (const char* s : {"b", "ch", "D", "gh", "H", "j", "i", "m", "n", "ng", "P", "q_min", "Q", "r", "S", "t", "tlh",
                          "v", "w", "y", "a", "e", "l", "o", "u", "aw", "ay", "ew", "ey", "lw", "ly", "oy", "uy", "'"})
      n.push_back(std::string(s) + ".bmp");
    return n;
  }();
  return kNames;
}

TEST_F(DemoContent, ResourcesFolderHoldsExactlyTheCatalogue) {
  ASSERT_EQ(catalogue().size(), 95u);
  const std::set<std::string> expected(catalogue().begin(), catalogue().end());
  // Set equality also fails on any extra file. The comparison is case-sensitive, so "btnnext.bmp"
  // and "btnprev.BMP" must be stored in exactly these cases.
  EXPECT_EQ(namesIn(kResources), expected);
}

TEST_F(DemoContent, EveryResourceDecodes) {
  for (const std::string& name : catalogue()) {
    // The last three characters choose the decoder; every catalogue name ends in a three-letter
    // extension, so the substr never starts before the name.
    const std::string ext = name.substr(name.size() - 3);
    if (ext == "bmp" || ext == "BMP")
      EXPECT_NE(picture(kResources / name), nullptr) << name;
    else
      EXPECT_TRUE(sound(kResources / name) && sound(kResources / name)->frames() > 0) << name;
  }
}

// The page pictures must be exactly 640 × 480, and each lit picture must be exactly its control's
// size from the layout table. Some pictures share a control: more1 and cover both fit btnmore.
TEST_F(DemoContent, PagePicturesFillTheWindowAndLitPicturesFitTheirControls) {
  for (const char* page : {"SPLASH01.BMP", "SPLASH.BMP", "MAINB.BMP", "MAIN_04.BMP", "WHITE.BMP", "HOLB.BMP",
                           "HOL_04.BMP", "PRONUNB.BMP", "PRONU_05.BMP", "SCORE.BMP", "DRILL03.BMP", "DRILL08.BMP"}) {
    auto p = picture(kResources / page);
    ASSERT_NE(p, nullptr) << page;
    EXPECT_EQ(p->Width(), 640) << page;
    EXPECT_EQ(p->Height(), 480) << page;
  }
  const std::vector<std::pair<std::string, std::string>> kFits{
      {"PRONUNPHONEME.bmp", "btnPronunPhon"}, {"PRONUNMORE.bmp", "btnPronunMore"},
      {"PRONUNEXAMPLE.bmp", "btnPronunExam"}, {"PRONUNHOL.bmp", "cnvPronunbar"},
      {"PRONUNDRILL.bmp", "cnvPronunbar"},    {"phone.bmp", "cnvHolbar"},
      {"drill.bmp", "cnvHolbar"},             {"btnprev.BMP", "btnHolPrev"},
      {"btnnext.bmp", "btnHolNext"},          {"categoryhol.bmp", "btnCategory"},
      {"illustration.bmp", "btnIllustration"}, {"tutor.bmp", "btnTutor"},
      {"more1.bmp", "btnmore"},               {"cover.bmp", "btnmore"},
      {"HPHRASES.bmp", "btnOverPhrases"},     {"HHOL.bmp", "btnOverPhrases"},
      {"HCOMMANDS.bmp", "btnOverCommands"},   {"HRITUALS.bmp", "btnOverCommands"},
      {"drill1Right.bmp", "cnvDrill1Right"},  {"drill01Wrong.bmp", "cnvDrill1Wrong"},
      {"b.bmp", "btnP01"},                    {"i.bmp", "btnP07"},
      {"l.bmp", "btnP23"},                    {"'.bmp", "btnP34"}};
  for (const auto& [file, name] : kFits) {
    auto p = picture(kResources / file);
    ASSERT_NE(p, nullptr) << file;
    const layout::ControlSpec& c = control(name);
    EXPECT_EQ(p->Width(), c.width) << file;
    EXPECT_EQ(p->Height(), c.height) << file;
  }
}

// A lit sound button must look different from the page picture under the unlit button.
TEST_F(DemoContent, SoundButtonHighlightsAreLit) {
  auto page = picture(kResources / "PRONUNB.BMP");
  ASSERT_NE(page, nullptr);
  // These are in the same order as the catalogue's sound-button names, so button btnPnn gets entry
  // n − 1, e.g. btnP07 gets "i" and btnP34 gets "'".
  const std::array<const char*, 34> kFiles{"b", "ch", "D", "gh", "H", "j", "i", "m", "n", "ng", "P", "q_min",
                                           "Q", "r", "S", "t", "tlh", "v", "w", "y", "a", "e", "l", "o",
                                           "u", "aw", "ay", "ew", "ey", "lw", "ly", "oy", "uy", "'"};
  for (int n = 1; n <= 34; ++n) {
    const layout::ControlSpec& c = control(numbered("btnP%02d", n));
    auto lit = picture(kResources / (std::string(kFiles[size_t(n - 1)]) + ".bmp"));
    ASSERT_NE(lit, nullptr) << n;
    ASSERT_EQ(lit->Width(), c.width) << n;
    ASSERT_EQ(lit->Height(), c.height) << n;
    // The lit picture is compared with the page under the button's own rectangle, at c.left and
    // c.top.
    EXPECT_GT(difference(*lit, 0, 0, *page, c.left, c.top, c.width, c.height), int64_t(c.width) * c.height * 30) << n;
  }
}

TEST_F(DemoContent, AnimationFramesDifferStepByStep) {
  // Each sequence is listed in the order it plays. The HOL one is the vocabulary page's entry,
  // HOL_04 to HOLB. Neighbours must differ by more than 640 × 480, an average above 1 per pixel.
  const std::vector<std::vector<std::string>> kAnimations{
      {"SPLASH01.BMP", "SPLASH02.BMP", "SPLASH03.BMP", "SPLASH04.BMP", "SPLASH05.BMP", "SPLASH.BMP"},
      {"MAIN_03.BMP", "MAIN_02.BMP", "MAIN_01.BMP", "MAINB.BMP"},
      {"MAIN_01.BMP", "MAIN_02.BMP", "MAIN_03.BMP", "MAIN_04.BMP", "WHITE.BMP"},
      {"HOL_04.BMP", "HOL_03.BMP", "HOL_02.BMP", "HOL_01.BMP", "HOLB.BMP"},
      {"PRONU_05.BMP", "PRONU_04.BMP", "PRONU_03.BMP", "PRONU_02.BMP", "PRONU_01.BMP", "PRONUNB.BMP"}};
  for (const auto& frames : kAnimations)
    for (size_t k = 1; k < frames.size(); ++k) {
      auto a = picture(kResources / frames[k - 1]), b = picture(kResources / frames[k]);
      ASSERT_TRUE(a && b) << frames[k];
      // The full 640 × 480 area is compared, which assumes each frame is at least that size.
      EXPECT_GT(difference(*a, 0, 0, *b, 0, 0, 640, 480), 640 * 480) << frames[k - 1] << " -> " << frames[k];
    }
}

TEST_F(DemoContent, CuesAreShortAndMusicLasts) {
  // Cues must last 80 to 600 ms, and COMP2 must be close to 300 ms. The music, including ANTHEM1
  // from the disc's WAV folder, must last 4 to 15 seconds.
  for (const char* cue : {"COMP2.WAV", "RECONMOD.wav", "RECON01.WAV", "RECON05.WAV", "RECON02.WAV", "RECON10.wav",
                          "CHIRP.WAV", "COMP1.WAV", "COMP4.WAV"}) {
    auto s = sound(kResources / cue);
    ASSERT_NE(s, nullptr) << cue;
    EXPECT_GE(lengthMs(*s), 80) << cue;
    EXPECT_LE(lengthMs(*s), 600) << cue;
  }
  auto comp2 = sound(kResources / "COMP2.WAV");
  ASSERT_NE(comp2, nullptr);
  EXPECT_NEAR(double(lengthMs(*comp2)), 300.0, 60.0);
  for (const fs::path& music : {kResources / "music01.WAV", kResources / "MUSIC.WAV", kDisc / "WAV" / "ANTHEM1.WAV"}) {
    auto s = sound(music);
    ASSERT_NE(s, nullptr) << music;
    EXPECT_GE(lengthMs(*s), 4000) << music;
    EXPECT_LE(lengthMs(*s), 15000) << music;
  }
}

// --- The content disc ---------------------------------------------------------------------------------------------

struct CategoryRow {
  const char* stem;
  size_t items;
};
// The item counts add up to 98, the total that the English-text and tutor-video counts below rely
// on.
constexpr std::array<CategoryRow, 8> kCategories{{{"USEFUL", 12}, {"MYTHS", 12}, {"CURSING", 11}, {"BATTLE", 11},
                                                  {"COMMAND", 10}, {"FOOD", 15}, {"WEAPON", 14}, {"RITUAL", 13}}};

TEST_F(DemoContent, DiscHoldsEveryFileTheCourseNames) {
  // Each folder maps to the names it must hold. Only presence is checked, so, unlike the resources
  // folder, a disc folder may hold extra files.
  std::map<std::string, std::vector<std::string>> expected;
  for (const CategoryRow& c : kCategories) {
    expected["DATAFILE"].push_back(std::string(c.stem) + ".TXT");
    for (const char* f : {"NAKED.BMP", "DRILL01.BMP", "DRILL01H.BMP", "DRILL02.BMP", "DRILL08.BMP", "DRILL08H.BMP"})
      expected[std::string("FIN_IMS2/") + c.stem].push_back(f);
  }
  for (int n = 1; n <= 33; ++n) {
    // For n = 1 to 33 this adds P01.TXT … P33.TXT and P001T.WAV … P033T.WAV; the next loop adds
    // P01.WAV … P34.WAV, one more.
    expected["TXTFILES"].push_back(numbered("P%02d.TXT", n));
    expected["WAV"].push_back(numbered("P%03dT.WAV", n));
  }
  for (int n = 1; n <= 34; ++n) expected["WAV"].push_back(numbered("P%02d.WAV", n));
  for (const char* f : {"D03HLP.TXT", "D06HLP.TXT", "D08HLP.TXT"}) expected["TXTFILES"].push_back(f);
  for (const char* f : {"APOST.WAV", "RIGHT01.WAV", "WRONG01.WAV", "ANTHEM1.WAV", "M005T.WAV"}) expected["WAV"].push_back(f);
  for (const char* f : {"SCORE.BMP", "SCOREH.BMP", "QZV_1.BMP", "QZV_2.BMP", "QZV_3.BMP", "QZV_4.BMP", "QZV_5.BMP",
                        "QZV_6.BMP", "QZV_7.BMP", "QZV_8.BMP", "KEVO_01.BMP", "KEVO_02.BMP", "KEVO_03.BMP",
                        "KEVO_04.BMP", "VLD_CRDT.BMP"})
    expected["FIN_IMS2"].push_back(f);
  for (const char* f : {"105.AVI", "106.AVI", "B001.AVI", "B002.AVI", "B003.AVI", "B004.AVI", "B006.AVI", "C007.AVI",
                        "CU002.AVI", "CU005.AVI", "FD002.AVI", "FD005.AVI", "FD015.AVI", "M001.AVI", "M012.AVI",
                        "R004.AVI", "R005.AVI", "R009.AVI", "R013.AVI", "U002.AVI", "U003.AVI", "U004.AVI",
                        "U010.AVI", "U012.AVI", "W009.AVI", "W010.AVI", "W014.AVI", "CU009.AVI", "CU003.AVI",
                        "CU011.AVI", "QZLOGO.AVI"})
    expected["AVI"].push_back(f);
  for (const auto& [folder, files] : expected) {
    const std::set<std::string> present = namesIn(kDisc / folder);
    for (const std::string& f : files) EXPECT_TRUE(present.count(f)) << folder << "/" << f;
  }
}

TEST_F(DemoContent, DataFilesHoldTheirItemsInTwelveLineRecords) {
  std::set<std::string> english, recordings;
  for (const CategoryRow& c : kCategories) {
    SCOPED_TRACE(c.stem);
    const std::string text = readAll(kDisc / "DATAFILE" / (std::string(c.stem) + ".TXT"));
    std::vector<std::string> lines = crlfLines(text);
    // Records of 12 lines, every line ended by CR LF: the piece after the last CR LF is empty.
    ASSERT_EQ(lines.size(), 12 * c.items + 1);
    EXPECT_EQ(lines.back(), "");
    int withSecond = 0, withoutSecond = 0;
    for (size_t k = 0; k < c.items; ++k) {
      auto line = [&](int n) { return lines[12 * k + size_t(n) - 1]; };  // line i + n of the record
      for (int n = 1; n <= 12; ++n) {
        EXPECT_FALSE(line(n).empty()) << "item " << k << " line " << n;
        EXPECT_EQ(line(n).find_first_of("\r\n"), std::string::npos) << "item " << k << " line " << n;
      }
      // English texts must be unique across all categories, not just within one, so the set ends
      // with one entry per item, 98.
      EXPECT_TRUE(english.insert(line(3)).second) << "English text used twice: " << line(3);
      EXPECT_TRUE(recordings.insert(line(9)).second) << "recording used twice: " << line(9);
      EXPECT_NE(line(3), line(4));
      EXPECT_TRUE(fs::is_regular_file(kDisc / "AVI" / line(5))) << line(5);
      EXPECT_NE(picture(kDisc / "FIN_IMS2" / c.stem / line(6)), nullptr) << line(6);
      for (int n : {9, 10, 11, 12}) EXPECT_NE(sound(kDisc / "WAV" / line(n)), nullptr) << line(n);
      // Here the no-second-recording name must match exactly, though isNoSecondRecording ignores
      // case.
      EXPECT_NE(line(10), line(9));
      (line(10) == "M005T.WAV" ? withoutSecond : withSecond)++;
    }
    // Each category needs items of both kinds, so the More button is exercised both with and
    // without a second recording.
    EXPECT_GT(withSecond, 0);
    EXPECT_GT(withoutSecond, 0);
  }
  EXPECT_EQ(english.size(), 98u);
}

TEST_F(DemoContent, TextFilesHaveTwoLines) {
  for (const std::string& name : namesIn(kDisc / "TXTFILES")) {
    const std::vector<std::string> lines = crlfLines(readAll(kDisc / "TXTFILES" / name));
    // A file whose text is "a\r\n" splits into {"a", ""} and fails the second check, so two
    // non-empty lines are really needed.
    ASSERT_GE(lines.size(), 2u) << name;
    EXPECT_FALSE(lines[0].empty()) << name;
    EXPECT_FALSE(lines[1].empty()) << name;
  }
}

TEST_F(DemoContent, RecordingsAreSpokenLengths) {
  for (const std::string& name : namesIn(kDisc / "WAV")) {
    // ANTHEM1 is music and has its own length range in the cue test.
    if (name == "ANTHEM1.WAV") continue;
    auto s = sound(kDisc / "WAV" / name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GE(lengthMs(*s), 150) << name;
    EXPECT_LE(lengthMs(*s), 3000) << name;
  }
}

// Every piece the drill cuts out of a drill picture must show something of its own there: it differs from the
// bare page under it and from every other piece of the same picture, so that a piece cut from the wrong place
// shows on screen.
TEST_F(DemoContent, DrillPiecesAreDistinct) {
  struct Cut {
    int x, y, w, h;
  };
  // Each rectangle is x, y, width and height in picture pixels. DRILL01 gets one more piece than
  // DRILL02, the strip added to kDrill1a below.
  const std::vector<Cut> kDrill1{{35, 136, 138, 134}, {178, 136, 138, 134}, {323, 136, 137, 134},
                                 {467, 136, 141, 134}, {73, 105, 490, 32},  {112, 280, 50, 55},
                                 {478, 280, 49, 55}};
  const std::vector<Cut> kDrill2{{162, 113, 158, 72}, {320, 113, 158, 72}, {142, 185, 178, 92}, {182, 276, 274, 23},
                                 {320, 185, 178, 92}, {78, 141, 64, 86},   {498, 141, 64, 86},  {479, 283, 46, 53},
                                 {114, 283, 46, 53},  {142, 113, 20, 72},  {478, 113, 20, 72}};
  std::vector<Cut> kDrill1a = kDrill1;
  kDrill1a.push_back({200, 352, 241, 27});
  const std::vector<std::pair<std::string, const std::vector<Cut>*>> kPictures{
      {"DRILL02.BMP", &kDrill1}, {"DRILL01.BMP", &kDrill1a}, {"DRILL08.BMP", &kDrill2}};
  for (const CategoryRow& c : kCategories) {
    const fs::path folder = kDisc / "FIN_IMS2" / c.stem;
    auto naked = picture(folder / "NAKED.BMP");
    ASSERT_NE(naked, nullptr) << c.stem;
    for (const auto& [file, cuts] : kPictures) {
      auto drill = picture(folder / file);
      ASSERT_NE(drill, nullptr) << c.stem << "/" << file;
      for (size_t i = 0; i < cuts->size(); ++i) {
        const Cut& a = (*cuts)[i];
        // A piece must differ from NAKED.BMP under the same rectangle by an average above 20 per
        // pixel.
        EXPECT_GT(difference(*drill, a.x, a.y, *naked, a.x, a.y, a.w, a.h), int64_t(a.w) * a.h * 20)
            << c.stem << "/" << file << " piece " << i;
        for (size_t j = 0; j < i; ++j) {
          const Cut& b = (*cuts)[j];
          // Only pieces of equal size can be compared pixel for pixel; for those, any difference
          // at all passes.
          if (a.w != b.w || a.h != b.h) continue;
          EXPECT_GT(difference(*drill, a.x, a.y, *drill, b.x, b.y, a.w, a.h), 0)
              << c.stem << "/" << file << " pieces " << j << " and " << i;
        }
      }
    }
    // The lit cards of the highlight sheet are the lit forms of the unlit cards of question kind 2.
    auto sheet = picture(folder / "DRILL01H.BMP"), kind2 = picture(folder / "DRILL01.BMP");
    ASSERT_TRUE(sheet && kind2);
    // The sheet's lit cards sit at y 268 and the unlit cards of DRILL01 at y 136, both 137 × 134,
    // so card n is compared across the two offsets.
    const std::array<int, 4> litX{3, 146, 291, 435}, unlitX{35, 178, 323, 467};
    for (size_t n = 0; n < 4; ++n)
      EXPECT_GT(difference(*sheet, litX[n], 268, *kind2, unlitX[n], 136, 137, 134), 137 * 134 * 20) << c.stem << " card " << n;
  }
}

TEST_F(DemoContent, VideosOpenAndLastTwoToFourSeconds) {
  const std::set<std::string> videos = namesIn(kDisc / "AVI");
  EXPECT_EQ(videos.size(), 98u + 3u);  // a tutor video per item, two example videos and the logo
  for (const std::string& name : videos) {
    auto movie = pf::Movie::open((kDisc / "AVI" / name).string());
    ASSERT_NE(movie, nullptr) << name;
    EXPECT_TRUE(movie->hasAudio()) << name;
    // Every video must have sound and last 2000 to 4100 ms.
    EXPECT_GE(movie->durationMs(), 2000) << name;
    EXPECT_LE(movie->durationMs(), 4100) << name;
  }
  auto logo = pf::Movie::open((kDisc / "AVI" / "QZLOGO.AVI").string());
  ASSERT_NE(logo, nullptr);
  // Only the logo's frame size is fixed, at 320 × 240.
  EXPECT_EQ(logo->width(), 320);
  EXPECT_EQ(logo->height(), 240);
}

TEST_F(DemoContent, StaysUnderFortyMegabytes) {
  uintmax_t total = 0;
  for (const fs::path& root : {kResources, kDisc})
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) total += e.file_size();
  // The limit is in decimal megabytes, 40,000,000 bytes over both roots. The iterator here has no
  // error_code, which is fine because SetUp has already confirmed that both folders exist.
  EXPECT_LE(total, uintmax_t(40) * 1000 * 1000);
}

}  // namespace
