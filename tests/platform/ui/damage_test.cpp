// Drawing only what changed: the damage region, what the window damages for each kind of change, and the check
// that proves a frame drawn in part equals a whole composition.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/files/folder_item.h"
#include "platform/ui/damage.h"
#include "platform/ui/window.h"
#include "support/avi_writer.h"

namespace pf {
namespace {

std::string str(const Rect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) + ")";
}

// Takes the vector by value and orders it by row, then column, then height and width, so two lists
// of rectangles compare equal whatever order the region keeps them in; duplicates stay, so a
// doubled rectangle still shows up as a difference.
std::vector<Rect> sorted(std::vector<Rect> v) {
  std::sort(v.begin(), v.end(), [](const Rect& a, const Rect& b) { return std::tie(a.y, a.x, a.h, a.w) < std::tie(b.y, b.x, b.h, b.w); });
  return v;
}

// What every region must be: rectangles inside the frame that do not overlap and cover every pixel added.
void expectSound(const DamageRegion& region, const std::vector<Rect>& added) {
  const auto& rs = region.rects();
  for (size_t i = 0; i < rs.size(); ++i) {
    EXPECT_FALSE(rs[i].empty()) << str(rs[i]);
    // A rectangle equals its own intersection with the frame only when it lies wholly inside the
    // frame.
    EXPECT_EQ(rs[i].intersect(Framebuffer::bounds()), rs[i]) << str(rs[i]);
    for (size_t j = i + 1; j < rs.size(); ++j) EXPECT_TRUE(rs[i].intersect(rs[j]).empty()) << str(rs[i]) << str(rs[j]);
  }
  for (const Rect& a : added) {
    // Only the part of an added rectangle inside the frame has to be covered; an empty or
    // negative-sized one clips to nothing, and its loops do not run.
    const Rect c = a.intersect(Framebuffer::bounds());
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        bool covered = std::any_of(rs.begin(), rs.end(), [&](const Rect& r) { return r.contains(x, y); });
        // ASSERT stops at the first uncovered pixel rather than reporting every pixel of a large
        // rectangle.
        ASSERT_TRUE(covered) << "(" << x << ", " << y << ") of " << str(a);
      }
  }
}

TEST(DamageRegion, MergesClipsAndBecomesTheWholeFrame) {
  const Rect all = Framebuffer::bounds();
  struct Case {
    const char* what;
    std::vector<Rect> add;
    std::vector<Rect> expected;  // in any order
    bool full;
  };
  // The clipped case shows a frame of 640 by 480, 307200 pixels. The cases put the switch to the
  // whole frame at three fifths, 184320: 640 by 287 is 183680 and stays one rectangle, 640 by 288
  // reaches it, and three strips of 64000 add up to 192000. In "a merge that reaches a third", the
  // strip {5,5,20,2} merges with the first square into {0,0,25,10}. That result now overlaps
  // {20,8,5,5} and grows to {0,0,25,13}.
  const std::vector<Case> cases = {
      {"nothing", {}, {}, false},
      {"one rectangle", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}, false},
      {"an empty rectangle", {{10, 20, 0, 40}, {10, 20, 30, -1}}, {}, false},
      {"clipped to the frame", {{-5, -6, 20, 20}, {630, 470, 50, 50}}, {{0, 0, 15, 14}, {630, 470, 10, 10}}, false},
      {"wholly outside", {{640, 0, 10, 10}, {0, -10, 10, 10}}, {}, false},
      {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}, false},
      {"touching edges stay apart", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 10, 10}, {10, 0, 10, 10}}, false},
      {"overlapping merge", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}, false},
      {"inside another", {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}, false},
      {"around another", {{10, 10, 5, 5}, {0, 0, 100, 100}}, {{0, 0, 100, 100}}, false},
      {"a bridge joins two", {{0, 0, 10, 10}, {100, 0, 10, 10}, {5, 5, 100, 2}}, {{0, 0, 110, 10}}, false},
      {"a merge that reaches a third",
       {{0, 0, 10, 10}, {20, 8, 5, 5}, {5, 5, 20, 2}, {40, 40, 5, 5}},
       {{0, 0, 25, 13}, {40, 40, 5, 5}},
       false},
      {"just under three fifths", {{0, 0, 640, 287}}, {{0, 0, 640, 287}}, false},
      {"three fifths of the frame", {{0, 0, 640, 288}}, {all}, true},
      {"halves in pieces", {{0, 0, 640, 100}, {0, 200, 640, 100}, {0, 380, 640, 100}}, {all}, true},
      {"more after the whole frame", {{0, 0, 640, 480}, {1, 1, 2, 2}}, {all}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh region, so no case sees the rectangles of another.
    DamageRegion region;
    for (const Rect& r : c.add) region.add(r);
    EXPECT_EQ(region.full(), c.full);
    EXPECT_EQ(region.empty(), c.expected.empty());
    EXPECT_EQ(sorted(region.rects()), sorted(c.expected));
    expectSound(region, c.add);
    // Clearing must leave the region both empty and not full, so the same region can be used
    // again.
    region.clear();
    EXPECT_TRUE(region.empty());
    EXPECT_FALSE(region.full());
  }
}

TEST(DamageRegion, ManySmallRectanglesAreKeptFewAndCoverAll) {
  DamageRegion region;
  std::vector<Rect> added;
  // 37 squares in rows of ten, as a screen of small changes.
  for (int i = 0; i < 37; ++i) {
    // Squares of 20 pixels, 60 apart, in four rows (i / 10 runs from 0 to 3) of up to ten columns.
    added.push_back(Rect{20 + (i % 10) * 60, 20 + (i / 10) * 60, 20, 20});
    region.add(added.back());
    // The rectangle count is checked after every add, not only at the end.
    ASSERT_LE(region.rects().size(), DamageRegion::kMaxRects);
  }
  EXPECT_FALSE(region.full());
  expectSound(region, added);
  // Merging wastes as little as it can: far less than the bounding rectangle of all of them.
  const Rect bounding{20, 20, 560, 200};
  EXPECT_LT(region.area(), bounding.area() / 2);
}

// A window with a page backdrop, a canvas under another, a label, and a panel of two pages, presented once.
struct Scene {
  Harness h;
  Window w;
  PagePanel* panel = nullptr;
  Canvas* page = nullptr;
  Canvas* lower = nullptr;
  Canvas* upper = nullptr;
  Canvas* parent = nullptr;
  Canvas* child = nullptr;
  Canvas* otherPage = nullptr;
  StaticText* label = nullptr;
  // Kept as a field so tests can draw into the lower canvas's picture after the scene is built.
  PicturePtr lowerPic = std::make_shared<Picture>(50, 50, 32, 0xFFC00000u);
  std::vector<std::string> mismatches;

  template <class T>
  T* put(const std::string& name, Control* parentControl, int pageNo, Rect r) {
    T& c = w.add<T>(name, kNoIndex);
    c.setRect(r.x, r.y, r.w, r.h);
    c.place(parentControl, pageNo);
    return &c;
  }

  Scene() {
    // The panel has pages 0 and 1. Page 0 is shown until a test calls Value(1), so changes on page
    // 1 stay unseen.
    panel = &w.add<PagePanel>("PagePanel1", 2);
    panel->setRect(0, 0, 640, 480);
    page = put<Canvas>("page", panel, 0, {0, 0, 640, 480});
    page->Backdrop(std::make_shared<Picture>(640, 480, 32, 0xFF204080u));
    lower = put<Canvas>("lower", panel, 0, {100, 100, 50, 50});
    lower->Backdrop(lowerPic);
    upper = put<Canvas>("upper", panel, 0, {120, 120, 50, 50});
    upper->Backdrop(std::make_shared<Picture>(50, 50, 32, 0xFF00C000u));
    parent = put<Canvas>("parent", panel, 0, {300, 300, 40, 40});
    parent->Backdrop(std::make_shared<Picture>(40, 40, 32, 0xFF808080u));
    // A child that stands a pixel outside its parent.
    child = put<Canvas>("child", parent, 0, {330, 330, 11, 11});
    child->Backdrop(std::make_shared<Picture>(11, 11, 32, 0xFFFFFF00u));
    otherPage = put<Canvas>("other", panel, 1, {0, 0, 640, 480});
    otherPage->Backdrop(std::make_shared<Picture>(640, 480, 32, 0xFF000000u));
    label = put<StaticText>("label", panel, 0, {400, 50, 100, 20});
    // With the check on, the window compares what it shows with a whole composition and reports
    // each differing pixel through onDamageMismatch. Here that handler records the pixel as text.
    w.checkDamage(true);
    w.onDamageMismatch = [this](int x, int y, uint32_t shown, uint32_t composed) {
      mismatches.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(shown) +
                           " != " + std::to_string(composed));
    };
    // Attaching and running one step presents the first frame, so each test counts frames from
    // after it.
    attachWindow(w, h.backend());
    h.runFor(1);
  }
};

TEST(WindowDamage, EachChangeRedrawsWhatItTouchedAndTheFrameEqualsAWholeComposition) {
  const Rect all = Framebuffer::bounds();
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::vector<Rect> damage;  // empty: no frame at all
    // An x of -1 leaves the pixel unchecked.
    int x = -1, y = -1;        // a pixel to look at afterwards
    uint32_t pixel = 0;
  };
  // In "a backdrop under another canvas", (130,130) still shows the upper canvas's colour because
  // the upper canvas covers that pixel. In "a move of a pixel", the old and new rectangles
  // overlap, so they merge into {120,120,51,50}, and the column at x 120 that the canvas leaves
  // shows the page backdrop.
  const std::vector<Case> cases = {
      {"nothing", [](Scene&) {}, {}},
      {"a backdrop under another canvas",
       [](Scene& s) { s.lower->Backdrop(std::make_shared<Picture>(50, 50, 32, 0xFF0000C0u)); },
       {{100, 100, 50, 50}}, 130, 130, 0xFF00C000u},
      {"a move", [](Scene& s) { s.upper->setRect(400, 300, 50, 50); }, {{120, 120, 50, 50}, {400, 300, 50, 50}},
       130, 130, 0xFFC00000u},
      {"a move of a pixel", [](Scene& s) { s.upper->setRect(121, 120, 50, 50); }, {{120, 120, 51, 50}}, 120, 160,
       0xFF204080u},
      {"a hide", [](Scene& s) { s.upper->Visible(false); }, {{120, 120, 50, 50}}, 160, 160, 0xFF204080u},
      {"a hidden parent takes its child along",
       [](Scene& s) { s.parent->Visible(false); },
       {{300, 300, 41, 41}}, 340, 340, 0xFF204080u},
      {"a picture drawn into behind the window's back",
       [](Scene& s) {
         // Drawing through the picture's graphics, not through the canvas, must still damage the
         // canvas that shows it. The fill at 0..10 of a picture placed at (100,100) is what
         // (105,105) shows.
         s.lowerPic->graphics().ForeColor = RGB(0, 255, 255);
         s.lowerPic->graphics().FillRect(0, 0, 10, 10);
       },
       {{100, 100, 50, 50}}, 105, 105, 0xFF00FFFFu},
      {"drawing on a canvas", [](Scene& s) { s.upper->graphics().FillRect(40, 40, 5, 5); }, {{120, 120, 50, 50}}},
      {"a label's text", [](Scene& s) { s.label->Text("Hello"); }, {{400, 50, 100, 20}}},
      {"a page switch", [](Scene& s) { s.panel->Value(1); }, {all}, 130, 130, 0xFF000000u},
      {"a change on the page not shown",
       [](Scene& s) { s.otherPage->Backdrop(std::make_shared<Picture>(640, 480, 32, 0xFFFFFFFFu)); },
       {}},
      {"a whole-window backdrop", [](Scene& s) { s.page->Backdrop(std::make_shared<Picture>(8, 8)); }, {all}},
      {"the window asked for whole", [](Scene& s) { s.w.invalidate(); }, {all}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    const int before = s.h.backend().framesPresented();
    c.change(s);
    s.h.runFor(1);
    // An empty damage list means the change must present no frame at all.
    if (c.damage.empty()) {
      EXPECT_EQ(s.h.backend().framesPresented(), before);
    } else {
      EXPECT_EQ(s.h.backend().framesPresented(), before + 1);
      EXPECT_EQ(sorted(s.h.backend().lastDamage()), sorted(c.damage));
    }
    if (c.x >= 0) {
      EXPECT_EQ(s.h.frame().at(c.x, c.y), c.pixel);
    }
    // gtest evaluates a streamed message only when the assertion fails, so front() is called only
    // on a list that is not empty.
    EXPECT_TRUE(s.mismatches.empty()) << s.mismatches.front();
    // Composing the whole window into a fresh framebuffer must give exactly the pixels of the
    // frame drawn in part.
    Framebuffer whole;
    s.w.compose(whole);
    EXPECT_TRUE(whole.pixels == s.h.frame().pixels);
  }
}

TEST(WindowDamage, TheCheckFindsAPixelThatWasNotDrawnAgain) {
  Scene s;
  // Changed behind the window's back without leaving a trace the window can see.
  std::fill(s.lowerPic->pixels(), s.lowerPic->pixels() + 50 * 50, 0xFF0000FFu);
  s.label->Text("Hello");
  s.h.runFor(1);
  ASSERT_FALSE(s.mismatches.empty());
  // The first mismatch is the lower canvas's top-left corner, outside the label's damage, so the
  // check looks beyond what was drawn again: shown holds the old backdrop colour, composed holds
  // the filled one.
  EXPECT_EQ(s.mismatches.front(), "(100, 100) " + std::to_string(0xFFC00000u) + " != " + std::to_string(0xFF0000FFu));
}

TEST(WindowDamage, AMovieFrameRedrawsOnlyThePlayer) {
  namespace fs = std::filesystem;
  // The process id keeps runs going at the same time from sharing one file.
  const fs::path file = fs::temp_directory_path() / ("talvore-damage-" + std::to_string(::getpid()) + ".avi");
  fixtures::AviSpec spec;
  spec.frames = 5;
  ASSERT_TRUE(fixtures::writeAvi(file.string(), spec));
  MoviePtr movie = GetFolderItem(file.string())->OpenAsMovie();
  ASSERT_TRUE(movie);
  Scene s;
  auto& player = s.w.add<MoviePlayer>("MoviePlayer1", kNoIndex);
  player.setRect(200, 100, 64, 48);
  player.place(s.page, 0);
  player.Movie(movie);
  player.Visible(true);
  // The player's placement is presented before play starts, so the frames counted below come only
  // from the movie.
  s.h.runFor(1);
  bool stopped = false;
  player.onStop = [&](MoviePlayer&) { stopped = true; };
  player.Play();
  int frames = 0;
  // The cap of 100 steps ends the loop if onStop never fires.
  for (int step = 0; step < 100 && !stopped; ++step) {
    const int before = s.h.backend().framesPresented();
    s.h.runFor(10);  // a frame every 100 ms: at most one in a step
    // Steps that present nothing are skipped and not counted.
    if (s.h.backend().framesPresented() == before) continue;
    ++frames;
    EXPECT_EQ(s.h.backend().lastDamage(), std::vector<Rect>{player.rect()}) << "frame " << frames;
  }
  EXPECT_TRUE(stopped);
  // Exactly one presented frame per movie frame, each damaging only the player's rectangle.
  EXPECT_EQ(frames, spec.frames);
  EXPECT_TRUE(s.mismatches.empty()) << s.mismatches.front();
  fs::remove(file);
}

}  // namespace
}  // namespace pf
