// The README's picture of the pronunciation page: a sound chosen and its video playing, on the demo content.
// Written only when TALVORE_DOCS_DIR names the folder to write it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "course/pronunciation/pronunciation_fixture.h"

namespace talvore::testing {
namespace {

TEST_F(PronunciationTest, DocsScreenshotOfASoundWithItsVideoPlaying) {
  const char* dir = std::getenv("TALVORE_DOCS_DIR");
  if (!dir) GTEST_SKIP() << "set TALVORE_DOCS_DIR to write the screenshot";
  if (!startAtMenu(Content::Demo)) GTEST_SKIP() << "demo content not built";
  ASSERT_TRUE(openPage());
  clickOn("btnP13");
  tl().runFor(4200);
  ASSERT_TRUE(w().player("MoviePlayer3").isPlaying());
  ASSERT_TRUE(h().screenshot((std::filesystem::path(dir) / "pronunciation.png").string()));
}

}  // namespace
}  // namespace talvore::testing
