// A few controls of every page with all their values written out here by hand: creation number, kind, page,
// parent, rectangle, initial backdrop, bound event and visibility. The odd ones are chosen: members made out of
// index order, a button one row above its frame, bars one pixel wider than their page's, controls made straight
// on the page panel. The sound buttons' rectangles are held by the pronunciation page's own test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "layout/control_table.h"

namespace layout {
namespace {

struct ExpectedControl {
  int number;
  std::string_view name;
  int32_t index;
  Kind kind;
  int page;
  std::string_view parent;
  int left, top, width, height;
  std::string_view backdrop;
  Event event;
  bool visible;
};

constexpr Kind C = Kind::Canvas, L = Kind::StaticText, M = Kind::MoviePlayer;
constexpr Event None = Event::None, Down = Event::MouseDown;
constexpr int32_t no = kNoIndex;

// clang-format off
const ExpectedControl kRows[] = {
    // The splash page.
    {86, "cnvStartsplash", no, C, 0, "PagePanel1", 0, 0, 640, 480, "SPLASH01", None, true},
    {88, "Label1", no, L, 0, "cnvStartsplash", 27, 14, 139, 113, "", None, true},
    {89, "Label2", no, L, 0, "cnvStartsplash", 475, 14, 139, 113, "", None, true},
    // The main menu page.
    {56, "btnOverCommands", no, C, 1, "cnvMain", 437, 102, 168, 161, "HCOMMANDS", None, false},
    {57, "btnExit", 0, C, 1, "cnvMain", 294, 30, 52, 46, "", Down, true},
    {61, "btnOverPhrases", no, C, 1, "cnvMain", 39, 78, 168, 187, "", None, false},
    {68, "btnFood", 3, C, 1, "cnvMain", 540, 138, 32, 14, "", Down, true},
    {80, "btnCurses", 1, C, 1, "cnvMain", 86, 174, 34, 13, "", Down, true},
    {85, "btnCredits", no, C, 1, "cnvMain", 5, 405, 76, 27, "", Down, true},
    // The exit page.
    {90, "cnvExit", no, C, 2, "PagePanel1", 0, 0, 640, 480, "WHITE", None, true},
    {91, "MoviePlayer1", no, M, 2, "cnvExit", 160, 120, 320, 240, "", None, false},
    {92, "cnvMoviePlayer1", no, C, 2, "cnvExit", 160, 120, 320, 240, "", Down, true},
    // The vocabulary page.
    {94, "cnvPhonebar", no, C, 3, "PagePanel1", 28, 28, 595, 74, "", None, true},
    {97, "btnExit", 1, C, 3, "cnvHol", 294, 29, 52, 46, "", Down, true},
    {99, "cnvHolImg", no, C, 3, "cnvHol", 202, 104, 236, 176, "", None, false},
    {104, "MoviePlayer2", no, M, 3, "cnvHol", 202, 104, 235, 175, "", Event::Stop, false},
    {115, "LabCat", no, L, 3, "cnvHol", 93, 296, 75, 20, "", None, true},
    {148, "btnHolDrill", no, C, 3, "PagePanel1", 173, 73, 50, 19, "", Down, true},
    // The pronunciation page.
    {2, "cnvPronun", no, C, 4, "PagePanel1", 0, 0, 640, 480, "PRONUNB", None, true},
    {4, "btnPhoneDrill", no, C, 4, "cnvPronunbar", 173, 71, 51, 21, "", Down, true},
    {6, "btnExit2", 0, C, 4, "cnvPronun", 294, 28, 52, 46, "", Down, true},
    {9, "btnPronunMore", no, C, 4, "cnvPronun", 200, 410, 240, 34, "", Down, true},
    {11, "LabPronun", no, L, 4, "cnvPronun", 212, 292, 217, 95, "", None, false},
    {13, "CnvMoviePlayer3", no, C, 4, "cnvPronun", 202, 105, 235, 174, "", Down, true},
    // The drill 1 page.
    {118, "CnvDrill1", no, C, 5, "PagePanel1", 0, 0, 640, 480, "DRILL1FILL", None, true},
    {119, "cnvDrill1h", no, C, 5, "CnvDrill1", 28, 28, 596, 74, "", None, true},
    {124, "cnvDrill1a", no, C, 5, "CnvDrill1", 73, 105, 489, 31, "", None, true},
    {130, "TxtQ3", no, L, 5, "cnvDrill1d", 336, 151, 112, 102, "", Down, true},
    {137, "cnvDrill1Choose", no, C, 5, "CnvDrill1", 200, 352, 240, 26, "", Down, true},
    {144, "CnvScoreMeter", no, C, 5, "CnvDrill1", 210, 407, 220, 20, "", Event::Paint, true},
    // The score page.
    {149, "CnvScore", no, C, 6, "PagePanel1", 0, 0, 640, 480, "SCORE", None, true},
    {155, "CnvMoviePlayer4", no, C, 6, "CnvScore", 201, 106, 235, 174, "", Down, true},
    {157, "btnExit2", 3, C, 6, "cnvScoreh", 292, 28, 52, 46, "", Down, true},
    {162, "btnScoreCat", no, C, 6, "CnvScore", 277, 418, 85, 11, "", Down, true},
    // The drill 2 page.
    {164, "CnvDrill2", no, C, 7, "PagePanel1", 0, 0, 640, 480, "DRILL08", None, true},
    {167, "cnvDrill1Choose1", no, C, 7, "CnvDrill2", 200, 352, 240, 26, "", Down, true},
    {180, "cnvDrill2d", no, C, 7, "CnvDrill2", 182, 276, 274, 22, "", None, true},
    {181, "btnRepeat", no, C, 7, "cnvDrill2d", 269, 275, 102, 18, "", Down, true},
    {190, "TxtQ6", no, L, 7, "CnvDrill2", 174, 122, 134, 54, "", Down, true},
    {196, "btnExit2", 2, C, 7, "CnvDrill2", 293, 22, 52, 46, "", Down, true},
    // The credits page.
    {198, "CnvCredits", no, C, 8, "PagePanel1", 0, 0, 640, 480, "", None, true},
};
// clang-format on

TEST(ControlRowsValues, SomeControlsOfEveryPageHaveTheValuesOfTheirRows) {
  bool pages[kPanelCount] = {};
  for (const ExpectedControl& e : kRows) {
    std::string label(e.name);
    if (e.index != kNoIndex) label += "[" + std::to_string(e.index) + "]";
    SCOPED_TRACE(label);
    const int at = find(e.name, e.index);
    ASSERT_GE(at, 0);
    const ControlSpec& c = kControls[static_cast<std::size_t>(at)];
    EXPECT_EQ(c.number, e.number);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.page, e.page);
    EXPECT_EQ(c.parent, e.parent);
    EXPECT_EQ(c.left, e.left);
    EXPECT_EQ(c.top, e.top);
    EXPECT_EQ(c.width, e.width);
    EXPECT_EQ(c.height, e.height);
    EXPECT_EQ(c.backdrop, e.backdrop);
    EXPECT_EQ(c.event, e.event);
    EXPECT_EQ(c.visible, e.visible);
    pages[e.page] = true;
  }
  for (int p = 0; p < kPanelCount; ++p) EXPECT_TRUE(pages[p]) << "no control of page " << p;
}

}  // namespace
}  // namespace layout
