// The scenario kit's content disc: what it holds, read back through the course's own readers, and its options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/files/folder_item.h"
#include "shell/categories.h"
#include "shell/main_window.h"
#include "support/scenario.h"

namespace talvore::testing {
namespace {

// Reads the kit's disc back through the platform's folder items, with each path given relative to
// the mounted volume.
class DiscBuilderTest : public ScenarioTest {
 protected:
  // The path is relative to the volume, such as "AVI/U001.AVI"; files under Resources are not on
  // the volume and are reached through disc().path instead.
  static pf::FolderItemPtr item(const std::string& path) { return pf::GetFolderItem("/Volumes/Untitled/" + path); }
};

TEST_F(DiscBuilderTest, EveryCategoryHoldsItsItemsAndTheReadersReadThemBack) {
  ASSERT_TRUE(startOn(Content::Own));
  for (const CategoryEntry& c : kCategories) {
    SCOPED_TRACE(std::string(c.stem));
    // Set before loaddatpath, which takes no argument, so the data path is read for this category.
    w().cat = c.cat;
    const std::string data = w().loaddatpath();
    EXPECT_EQ(disc().itemCount(c.cat), c.items);
    const auto lines = readDiscLines(disc().path("DATAFILE/" + std::string(c.stem) + ".TXT"));
    ASSERT_EQ(lines.size(), size_t(12 * c.items + 1));  // the last line ends in CR LF too
    // Only the first and last items are checked; with a single item both are item 0.
    for (int k : {0, c.items - 1}) {
      const auto record = disc().record(c.cat, k);
      const ItemFiles f = DiscBuilder::itemFiles(c.cat, k);
      EXPECT_EQ(w().loadItem(data, 12 * k + 3), DiscBuilder::english(c.cat, k));
      EXPECT_EQ(w().loadItem(data, 12 * k + 4), DiscBuilder::morvane(c.cat, k));
      for (int line = 1; line <= 12; ++line) EXPECT_EQ(w().loadItem(data, 12 * k + line), record[size_t(line - 1)]);
      // The files the record names are on the disc and open.
      auto pic = pf::GetDataItem(w().loadimagepath(), w().loadItem(data, 12 * k + 6))->OpenAsPicture();
      ASSERT_NE(pic, nullptr);
      EXPECT_EQ(pic->pixel(0, 0), pf::argb(DiscBuilder::itemColor(c.cat, k)));
      EXPECT_NE(item("AVI/" + f.tutorVideo)->OpenAsMovie(), nullptr);
      for (const std::string& wav : {f.recording, f.secondRecording, f.wrongCard, f.wrongChoice}) {
        EXPECT_NE(item("WAV/" + wav)->OpenAsSound(), nullptr) << wav;
      }
    }
    // Each category holds these six sheets, each 640 wide; the three sampled points are two
    // corners and one inside point.
    for (const char* sheet : {"NAKED.BMP", "DRILL01.BMP", "DRILL01H.BMP", "DRILL02.BMP", "DRILL08.BMP", "DRILL08H.BMP"}) {
      const std::string path = "FIN_IMS2/" + std::string(c.stem) + "/" + sheet;
      auto pic = item(path)->OpenAsPicture();
      ASSERT_NE(pic, nullptr) << path;
      EXPECT_EQ(pic->Width(), 640);
      for (auto [x, y] : {std::pair{0, 0}, {35, 136}, {639, 479}}) {
        EXPECT_EQ(pic->pixel(x, y), pf::argb(DiscBuilder::gridColor(path, x, y))) << path << " " << x << "," << y;
      }
    }
  }
  // The grid colour depends on both the file and the position, so the pixel checks above can tell
  // apart two files or two places in one file.
  EXPECT_NE(DiscBuilder::gridColor("FIN_IMS2/SCORE.BMP", 5, 5), DiscBuilder::gridColor("FIN_IMS2/SCOREH.BMP", 5, 5));
  EXPECT_NE(DiscBuilder::gridColor("FIN_IMS2/SCORE.BMP", 5, 5), DiscBuilder::gridColor("FIN_IMS2/SCORE.BMP", 25, 5));
  // The text reader keeps two lines joined by a bare CR, as the replaced file below also shows.
  EXPECT_EQ(w().loadtxtfiles("P33.TXT"), "P33 first line\rP33 second line");
  EXPECT_EQ(w().loadtxtfiles("D06HLP.TXT"), "D06HLP first line\rD06HLP second line");
  for (const char* avi : {"105.AVI", "106.AVI", "CU009.AVI", "QZLOGO.AVI"}) EXPECT_NE(item(std::string("AVI/") + avi)->OpenAsMovie(), nullptr);
  for (const char* wav : {"P34.WAV", "P001T.WAV", "APOST.WAV", "RIGHT01.WAV", "M005T.WAV"}) EXPECT_NE(item(std::string("WAV/") + wav)->OpenAsSound(), nullptr);
  auto recording = item("WAV/U001.WAV")->OpenAsSound();
  ASSERT_NE(recording, nullptr);
  // With no length option given, every recording and video takes the kit's default length.
  EXPECT_EQ(recording->durationMs(), DiscBuilder::kDefaultRecordingMs);
  EXPECT_EQ(item("AVI/U001.AVI")->OpenAsMovie()->durationMs(), DiscBuilder::kDefaultVideoMs);
}

// option is applied to a fresh builder before it is written; check then runs against the window
// started on that disc.
struct OptionCase {
  const char* what;
  std::function<void(DiscBuilder&)> option;
  std::function<void(class MAIN&, const DiscBuilder&)> check;
};

TEST_F(DiscBuilderTest, OptionsChangeOneFileEach) {
  auto at = [](const char* path) { return pf::GetFolderItem(std::string("/Volumes/Untitled/") + path); };
  const OptionCase cases[] = {
      {"left out", [](DiscBuilder& d) { d.leaveOut("WAV/U002.WAV"); },
       [&](class MAIN&, const DiscBuilder& d) {
         EXPECT_FALSE(std::filesystem::exists(d.path("WAV/U002.WAV")));
         EXPECT_NE(at("WAV/U003.WAV")->OpenAsSound(), nullptr);
       }},
      {"corrupted", [](DiscBuilder& d) { d.corrupt("FIN_IMS2/USEFUL/U003.BMP").corrupt("Resources/CHIRP.WAV"); },
       [&](class MAIN&, const DiscBuilder& d) {
         EXPECT_TRUE(std::filesystem::exists(d.path("FIN_IMS2/USEFUL/U003.BMP")));
         EXPECT_EQ(at("FIN_IMS2/USEFUL/U003.BMP")->OpenAsPicture(), nullptr);
         EXPECT_EQ(pf::GetFolderItem(d.path("Resources/CHIRP.WAV").string())->OpenAsSound(), nullptr);
       }},
      {"truncated", [](DiscBuilder& d) { d.truncate("AVI/U001.AVI", 200); },
       [&](class MAIN&, const DiscBuilder& d) {
         EXPECT_EQ(std::filesystem::file_size(d.path("AVI/U001.AVI")), 200u);
         EXPECT_EQ(at("AVI/U001.AVI")->OpenAsMovie(), nullptr);
       }},
      {"replaced and lines set", [](DiscBuilder& d) { d.replace("TXTFILES/P01.TXT", "A\r\nB\r\nC").setLine(2, 15, "Hello").items(5, 3); },
       [](class MAIN& w, const DiscBuilder& d) {
         // "A\r\nB\r\nC" reads back as "A\rB": the third line is dropped.
         EXPECT_EQ(w.loadtxtfiles("P01.TXT"), "A\rB");
         EXPECT_EQ(w.loadItem("/Volumes/Untitled/DATAFILE/MYTHS.TXT", 15), "Hello");
         EXPECT_EQ(d.record(2, 1)[2], "Hello");
         // items(5, 3) leaves three items, so the file has 12 × 3 + 1 = 37 lines.
         EXPECT_EQ(readDiscLines(d.path("DATAFILE/COMMAND.TXT")).size(), 37u);
       }},
      {"lengths", [](DiscBuilder& d) { d.recordingMs(500).lengthMs("U001.WAV", 1200).videoMs(600).lengthMs("CHIRP.WAV", 900); },
       [&](class MAIN&, const DiscBuilder& d) {
         // lengthMs for one file overrides recordingMs, so U001 lasts 1200 ms while U002 keeps the
         // 500 ms set for all recordings.
         EXPECT_EQ(at("WAV/U001.WAV")->OpenAsSound()->durationMs(), 1200);
         EXPECT_EQ(at("WAV/U002.WAV")->OpenAsSound()->durationMs(), 500);
         EXPECT_EQ(at("AVI/M004.AVI")->OpenAsMovie()->durationMs(), 600);
         EXPECT_EQ(pf::GetFolderItem(d.path("Resources/CHIRP.WAV").string())->OpenAsSound()->durationMs(), 900);
       }},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    DiscBuilder d;
    c.option(d);
    // Each case writes into a folder named after the process id and removes it afterwards, so
    // every case starts from a freshly written disc.
    d.write(root_ = std::filesystem::temp_directory_path() / ("talvore-disc-builder-" + std::to_string(::getpid())));
    start(d.resources(), d.volumes());
    c.check(w(), d);
    // The window is torn down inside the loop so that it is closed before its folder is removed
    // and the next case starts.
    CourseFixture::TearDown();
    std::filesystem::remove_all(root_);
  }
  // An option on a file the disc does not hold is a mistake of the test.
  DiscBuilder typo;
  typo.leaveOut("WAV/U999.WAV");
  EXPECT_THROW(typo.write(root_), std::logic_error);
}

}  // namespace
}  // namespace talvore::testing
