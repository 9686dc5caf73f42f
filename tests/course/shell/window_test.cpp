/*
 * Checks the main window as it starts with no disc content: every control of the layout table
 * exists with its table position, width, visibility and page; the starting property values hold;
 * only the opening thread runs; a mouse move sets MouseMosso; and the content readers give empty
 * strings or fixed paths.
 */
#include <gtest/gtest.h>

#include "support/course_fixture.h"
#include "layout/control_table.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore::testing {
namespace {

class WindowTest : public CourseFixture {};

TEST_F(WindowTest, BuildsEveryControlWithInitialPropertiesAndOpensOnTheSplashPage) {
  start(std::nullopt, std::nullopt);
  class MAIN& m = w();
  EXPECT_EQ(m.Title(), "Morvane Talvore");
  // Controls and threads are counted apart, so the window must hold 199 in all, 37 of them
  // threads.
  EXPECT_EQ(m.controls().size() + m.threads().size(), 199u);
  EXPECT_EQ(m.threads().size(), 37u);
  for (const auto& s : layout::kControls) {
    if (s.kind == layout::Kind::Thread) {
      EXPECT_NE(m.threadNamed(s.name), nullptr) << s.name;
      continue;
    }
    // Members of a control set are found by name and index, single controls by name alone.
    pf::Control* c = s.index == layout::kNoIndex ? m.find(std::string(s.name)) : m.find(std::string(s.name), s.index);
    ASSERT_NE(c, nullptr) << s.name;
    EXPECT_EQ(c->Left(), s.left) << s.name;
    EXPECT_EQ(c->Width(), s.width) << s.name;
    EXPECT_EQ(c->Visible(), s.visible) << s.name;
    EXPECT_EQ(c->page(), s.page) << s.name;
  }
  EXPECT_EQ(m.PagePanel1().Value(), 0);
  // Properties as the window starts.
  EXPECT_EQ(m.ScoreRO, 220);
  EXPECT_EQ(m.i, 0);
  EXPECT_EQ(m.cat, 0);
  EXPECT_EQ(m.MouseMosso, 0);
  EXPECT_EQ(m.PronunTasto, nullptr);
  EXPECT_EQ(m.PronunImg, nullptr);
  EXPECT_TRUE(m.answer.empty());
  // Open has started the opening and hidden the pointer.
  EXPECT_NE(m.thr("ThrStart").State(), pf::Thread::kNotRunning);
  EXPECT_EQ(m.MouseCursor(), pf::Cursor::Invisible);
  // Only ThrStart has been started by Open; every other thread must still be idle.
  for (const auto& t : m.threads()) {
    if (t->name() != "ThrStart") {
      EXPECT_EQ(t->State(), pf::Thread::kNotRunning) << t->name();
    }
  }
}

TEST_F(WindowTest, MouseMoveSetsTheMousePauseFlagOnAnyPage) {
  start(std::nullopt, std::nullopt);
  h().move(10, 10);
  EXPECT_EQ(w().MouseMosso, 50);
}

TEST_F(WindowTest, ContentReadersOnNoDiscGiveEmptyStrings) {
  start(std::nullopt, std::nullopt);
  EXPECT_EQ(w().loadItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT", 3), "");
  EXPECT_EQ(w().loadtxtfiles("P01.TXT"), "");
  EXPECT_EQ(w().loaddatpath(), "");
  // The path readers build paths from cat without looking at the disc: cat 6 gives FOOD paths, cat
  // 9 an empty image path.
  w().cat = 6;
  EXPECT_EQ(w().loaddatpath(), "/Volumes/Untitled/DATAFILE/FOOD.TXT");
  EXPECT_EQ(w().loadimagepath(), "/Volumes/Untitled/FIN_IMS2/FOOD/");
  w().cat = 9;
  EXPECT_EQ(w().loadimagepath(), "");
}

}  // namespace
}  // namespace talvore::testing
