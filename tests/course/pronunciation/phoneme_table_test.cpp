// The 34 rows of the sound buttons, checked against the demo content's own file names and against the window's
// controls, once for all rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "pronunciation/phonemes.h"
#include "shell/main_window.h"
#include "support/course_fixture.h"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

class PhonemeTableTest : public CourseFixture {};

TEST_F(PhonemeTableTest, EveryRowNamesItsButtonAndFilesThatTheDemoDiscHolds) {
  startOnDemo();
  const fs::path disc = fs::path(demoVolumes()) / "Untitled";
  std::set<const pf::Canvas*> buttons;
  for (size_t k = 0; k < pronunciation::kPhonemes.size(); ++k) {
    const pronunciation::PhonemeEntry& row = pronunciation::kPhonemes[k];
    char name[32];
    std::snprintf(name, sizeof name, "btnP%02u", unsigned(k + 1));
    SCOPED_TRACE(name);
    EXPECT_EQ(row.button.name(), name);
    // The button is the one on the pronunciation page, a hot spot of about 53 to 55 by 19 to 21.
    pf::Canvas& b = w().cnv(row.button);
    EXPECT_TRUE(buttons.insert(&b).second);
    EXPECT_EQ(b.page(), 4);
    EXPECT_GE(b.Width(), 53);
    EXPECT_LE(b.Width(), 55);
    EXPECT_GE(b.Height(), 19);
    EXPECT_LE(b.Height(), 21);
    // Its handler is bound.
    EXPECT_TRUE(static_cast<bool>(b.onMouseDown));
    // The highlight opens from the resources folder.
    EXPECT_NE(row.highlight(), nullptr);
    // The four files, exactly as named (case included).
    for (const auto& [folder, file] : {std::pair{"WAV", row.recording}, std::pair{"WAV", row.secondRecording},
                                      std::pair{"AVI", row.video}, std::pair{"TXTFILES", row.text}}) {
      EXPECT_TRUE(fs::is_regular_file(disc / folder / std::string(file))) << folder << "/" << file;
    }
  }
  EXPECT_EQ(buttons.size(), 34u);
}

// The rows that break the pattern of the others.
TEST(PhonemeTable, TheLastRowSharesRow32sTextAndVideoAndRows26And28HaveBareNumberVideos) {
  const auto& t = pronunciation::kPhonemes;
  for (size_t k = 0; k < 33; ++k) {
    char wav[16], txt[16], second[16];
    std::snprintf(wav, sizeof wav, "P%02zu.WAV", k + 1);
    std::snprintf(txt, sizeof txt, "P%02zu.TXT", k + 1);
    std::snprintf(second, sizeof second, "P%03zuT.WAV", k + 1);
    EXPECT_EQ(t[k].recording, wav);
    EXPECT_EQ(t[k].text, txt);
    EXPECT_EQ(t[k].secondRecording, second);
  }
  EXPECT_EQ(t[33].recording, "P34.WAV");
  EXPECT_EQ(t[33].video, "R009.AVI");
  EXPECT_EQ(t[33].text, "P32.TXT");
  EXPECT_EQ(t[33].secondRecording, "APOST.WAV");
  EXPECT_EQ(t[31].video, t[33].video);
  EXPECT_EQ(t[25].video, "105.AVI");
  EXPECT_EQ(t[27].video, "106.AVI");
  EXPECT_EQ(t[33].highlight, &media::apostro);
}

}  // namespace
}  // namespace talvore::testing
