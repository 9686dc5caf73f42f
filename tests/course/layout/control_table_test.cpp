// Invariants of the main window's control table: numbering, names, pages, parents, pictures, bindings,
// visibility, text styles and the geometry that the click shields and hot spots rely on.
#include "layout/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace layout {
namespace {

// The lookups are usable at compile time.
static_assert(find("PagePanel1") == 0);
// find returns a zero-based table position, one less than the creation number: ThrCredits is made
// 199th and sits at 198, and btnFood[2] is made 69th and sits at 68.
static_assert(find("ThrCredits") == 198);
static_assert(find("btnFood", 2) == 68);
// btnCurses[0] is numbered 81 because its set's index-1 member is made first, as number 80.
static_assert(spec(ControlId::btnCurses_0).number == 81);

// Turns find's negative result into nullptr. Because the index defaults to kNoIndex, a control
// set's name without an index finds nothing here, unlike the one-argument find.
const ControlSpec* lookup(std::string_view name, int32_t index = kNoIndex) {
  int p = find(name, index);
  return p < 0 ? nullptr : &kControls[static_cast<std::size_t>(p)];
}

// Threads and the page panel carry page -1, so this splits them from every control shown on a
// page.
bool onPage(const ControlSpec& c) { return c.page >= 0; }

// Edges are inclusive. A control at left 600 with width 40 ends at 640, which is not past a
// 640-wide outer rectangle, so it still counts as inside.
bool contains(const ControlSpec& outer, const ControlSpec& inner) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width && inner.top + inner.height <= outer.top + outer.height;
}

// Rectangles are half-open, so two that only touch do not overlap. For a at left 0 with width 10
// and b at left 10, the test 10 < 10 fails.
bool overlaps(const ControlSpec& a, const ControlSpec& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Set members get their index appended, so failure messages tell apart entries that share a name.
std::string label(const ControlSpec& c) {
  std::string s(c.name);
  if (c.index != kNoIndex) s += "[" + std::to_string(c.index) + "]";
  return s;
}

TEST(ControlTable, EntriesAreNumberedInCreationOrderAndIdsMatch) {
  // The table holds 199 entries; each loop pass checks that entry i has number i + 1 and that
  // ControlId value i resolves to that same entry by address.
  ASSERT_EQ(kControls.size(), 199u);
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    EXPECT_EQ(kControls[i].number, static_cast<int>(i) + 1) << label(kControls[i]);
    EXPECT_EQ(&spec(static_cast<ControlId>(i)), &kControls[i]);
  }
  // Id names carry a set member's index as a suffix, and numbers follow creation order, not index
  // order: btnFood_3 is 68 and btnFood_2 is 69.
  struct Case {
    ControlId id;
    std::string_view idName;
    int number;
  };
  const Case cases[] = {
      {ControlId::PagePanel1, "PagePanel1", 1},    {ControlId::btnExit2_0, "btnExit2_0", 6},
      {ControlId::btnFood_3, "btnFood_3", 68},     {ControlId::btnFood_2, "btnFood_2", 69},
      {ControlId::btnCurses_1, "btnCurses_1", 80}, {ControlId::btnHolDrill, "btnHolDrill", 148},
      {ControlId::btnExit2_2, "btnExit2_2", 196},  {ControlId::ThrCredits, "ThrCredits", 199},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spec(c.id).number, c.number) << c.idName;
    EXPECT_EQ(idName(c.id), c.idName);
  }
}

// Of the 199 entries, 29 belong to 9 control sets that each share one name, so 199 - 29 + 9 = 179
// distinct names.
TEST(ControlTable, HasOneHundredSeventyNineNamesEachFoundAtItsFirstEntry) {
  std::set<std::string_view> names;
  std::map<std::string_view, int> occurrences;
  for (const ControlSpec& c : kControls) {
    names.insert(c.name);
    ++occurrences[c.name];
    EXPECT_FALSE(c.name.empty());
  }
  EXPECT_EQ(names.size(), 179u);
  for (const auto& [name, n] : occurrences) {
    // Called without an index, find lands on a name's first entry in table order.
    const int first = find(name);
    ASSERT_GE(first, 0) << name;
    EXPECT_EQ(kControls[static_cast<std::size_t>(first)].name, name);
    // Only the control sets' names are shared, and each set's members are exactly its entries.
    if (isControlSet(name)) {
      // A set's name must appear exactly as many times as the set declares members.
      auto set = std::find_if(kControlSets.begin(), kControlSets.end(), [&](auto& s) { return s.name == name; });
      EXPECT_EQ(n, set->memberCount) << name;
    } else {
      EXPECT_EQ(n, 1) << name;
      EXPECT_EQ(kControls[static_cast<std::size_t>(first)].index, kNoIndex) << name;
    }
  }
  // btnHol is not a set, so asking for index 0 fails. Asking with kNoIndex finds its single entry
  // at position 81.
  EXPECT_EQ(find("nothing of that name"), -1);
  EXPECT_EQ(find("btnHol", 0), -1);
  EXPECT_EQ(find("btnHol", kNoIndex), 81);
}

// The kind totals add up to the table's size: 1 + 134 + 23 + 4 + 37 = 199.
TEST(ControlTable, KindsAndPagesHaveTheirCounts) {
  std::map<Kind, int> kinds;
  std::vector<int> perPage(kPanelCount, 0);
  int offPage = 0;
  for (const ControlSpec& c : kControls) {
    ++kinds[c.kind];
    if (onPage(c)) {
      // Checked before perPage is indexed, so a bad page number fails here instead of writing
      // outside the vector.
      ASSERT_LT(c.page, kPanelCount) << label(c);
      ++perPage[static_cast<std::size_t>(c.page)];
    } else {
      EXPECT_EQ(c.page, -1) << label(c);
      EXPECT_TRUE(c.kind == Kind::Thread || c.kind == Kind::PagePanel) << label(c);
      ++offPage;
    }
  }
  EXPECT_EQ(kinds[Kind::PagePanel], 1);
  EXPECT_EQ(kinds[Kind::Canvas], 134);
  EXPECT_EQ(kinds[Kind::StaticText], 23);
  EXPECT_EQ(kinds[Kind::MoviePlayer], 4);
  EXPECT_EQ(kinds[Kind::Thread], 37);
  // The per-page counts sum to 161; with the 37 threads and the panel counted as off-page, that
  // makes 199.
  EXPECT_EQ(perPage, (std::vector<int>{3, 29, 3, 18, 45, 23, 11, 28, 1}));
  EXPECT_EQ(offPage, 38);
}

// The cases are written in kControlSets order, since each one is compared with the set at the same
// position; the member counts sum to 29.
TEST(ControlTable, ControlSetMembersAreFoundByIndex) {
  struct Case {
    std::string_view set;
    int members;
    int32_t firstMade;
  };
  const Case cases[] = {
      {"btnExit2", 4, 0}, {"btnExit", 2, 0},    {"btnPhrases", 3, 0}, {"btnCommands", 4, 0}, {"btnFood", 4, 0},
      {"btnWepons", 3, 0}, {"btnRituals", 2, 0}, {"btnMyts", 5, 0},    {"btnCurses", 2, 1},
  };
  ASSERT_EQ(std::size(cases), kControlSets.size());
  int total = 0;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const ControlSetSpec& s = kControlSets[k];
    EXPECT_EQ(s.name, c.set);
    EXPECT_EQ(s.memberCount, c.members) << c.set;
    // The templateIndex is the index of the set member made first: 1 for btnCurses and 0 for every
    // other set.
    EXPECT_EQ(s.templateIndex, c.firstMade) << c.set;
    EXPECT_EQ(s.handler, std::string(c.set) + "_MouseDown");
    for (int32_t i = 0; i < c.members; ++i) {
      const ControlSpec* m = lookup(c.set, i);
      ASSERT_NE(m, nullptr) << c.set << "[" << i << "]";
      EXPECT_EQ(m->kind, Kind::Canvas);
      EXPECT_EQ(handlerName(*m), s.handler);
      ++total;
    }
    // An index one past the last member finds nothing, and so does the bare name given with
    // kNoIndex.
    EXPECT_EQ(lookup(c.set, c.members), nullptr) << c.set;
    EXPECT_EQ(lookup(c.set, kNoIndex), nullptr) << c.set;
    // The one-argument find reaches the first-made member, whose index must equal the set's
    // templateIndex.
    EXPECT_EQ(kControls[static_cast<std::size_t>(find(c.set))].index, c.firstMade) << c.set;
  }
  EXPECT_EQ(total, 29);
  // No indexed entry lies outside the sets: the whole table's indexed entries number the same 29.
  EXPECT_EQ(std::count_if(kControls.begin(), kControls.end(), [](auto& c) { return c.index != kNoIndex; }), 29);
}

// Entries are gathered in table order, so each vector lists members in the order they were made.
// btnExit2[3] on page 6 is made before btnExit2[2] on page 7.
TEST(ControlTable, MembersAreMadeInTableOrderNotIndexOrder) {
  struct Case {
    std::string_view set;
    std::vector<std::pair<int32_t, int>> indexAndNumber;  // in creation order
    std::vector<int> pages;
  };
  const Case cases[] = {
      {"btnFood", {{0, 66}, {1, 67}, {3, 68}, {2, 69}}, {1, 1, 1, 1}},
      {"btnCurses", {{1, 80}, {0, 81}}, {1, 1}},
      {"btnExit2", {{0, 6}, {1, 147}, {3, 157}, {2, 196}}, {4, 5, 6, 7}},
      {"btnExit", {{0, 57}, {1, 97}}, {1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int32_t, int>> seen;
    std::vector<int> pages;
    for (const ControlSpec& e : kControls)
      if (e.name == c.set) {
        seen.emplace_back(e.index, e.number);
        pages.push_back(e.page);
      }
    EXPECT_EQ(seen, c.indexAndNumber) << c.set;
    EXPECT_EQ(pages, c.pages) << c.set;
  }
}

// Every on-page control must name an existing parent that appears earlier in the table and is not
// a set name, so a lookup by name alone is unambiguous.
TEST(ControlTable, ParentsExistComeFirstAndShareThePage) {
  std::set<std::string_view> childrenOfPanel;
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const ControlSpec& c = kControls[i];
    // Threads and the panel have no parent at all.
    if (!onPage(c)) {
      EXPECT_TRUE(c.parent.empty()) << label(c);
      continue;
    }
    const int p = find(c.parent);
    ASSERT_GE(p, 0) << label(c) << " has no parent " << c.parent;
    const ControlSpec& parent = kControls[static_cast<std::size_t>(p)];
    EXPECT_LT(static_cast<std::size_t>(p), i) << label(c);
    EXPECT_FALSE(isControlSet(c.parent)) << label(c);
    EXPECT_TRUE(parent.kind == Kind::Canvas || parent.kind == Kind::PagePanel) << label(c);
    if (parent.kind == Kind::PagePanel) {
      childrenOfPanel.insert(c.name);
    } else {
      // A parent other than the panel must share its child's page; only panel children may belong
      // to any page.
      EXPECT_EQ(parent.page, c.page) << label(c);
    }

    // Every control of a page lies in its page canvas, directly or through a bar or a frame.
    if (c.name == "cnvPhonebar" || c.name == "btnHolDrill" || parent.kind == Kind::PagePanel) continue;
    // Walk up until reaching a control whose parent is the panel. For btnRepeat this goes from
    // cnvDrill2d to CnvDrill2, the drill 2 page's canvas.
    const ControlSpec* up = &parent;
    while (up->parent != "PagePanel1") up = lookup(up->parent);
    EXPECT_EQ(up, &spec(kPageCanvas[static_cast<std::size_t>(c.page)])) << label(c);
  }
  // The panel's direct children must be exactly the nine page canvases plus these two.
  std::set<std::string_view> expected{"cnvPhonebar", "btnHolDrill"};
  for (ControlId id : kPageCanvas) expected.insert(spec(id).name);
  EXPECT_EQ(childrenOfPanel, expected);
}

// kPageCanvas is indexed by page number, and each page's canvas covers the full 640 by 480 window
// with no event.
TEST(ControlTable, PageCanvasesFillTheirPagesAndComeFirst) {
  for (int v = 0; v < kPanelCount; ++v) {
    const ControlSpec& c = spec(kPageCanvas[static_cast<std::size_t>(v)]);
    EXPECT_EQ(c.page, v) << c.name;
    EXPECT_EQ(c.kind, Kind::Canvas) << c.name;
    EXPECT_EQ(c.parent, "PagePanel1") << c.name;
    EXPECT_EQ(std::make_tuple(c.left, c.top, c.width, c.height), std::make_tuple(0, 0, 640, 480)) << c.name;
    EXPECT_TRUE(c.visible) << c.name;
    EXPECT_EQ(c.event, Event::None) << c.name;
    // The page canvas is its page's first control, but for the vocabulary page's hidden bar made before it.
    auto first = std::find_if(kControls.begin(), kControls.end(), [&](auto& e) { return e.page == v; });
    // On page 3 the hidden cnvPhonebar, number 94, comes before the page canvas.
    EXPECT_EQ(first->name, v == 3 ? "cnvPhonebar" : c.name);
  }
  // The panel is always the table's first entry and covers the same 640 by 480 area.
  const ControlSpec& panel = kControls[0];
  EXPECT_EQ(panel.kind, Kind::PagePanel);
  EXPECT_EQ(std::make_tuple(panel.left, panel.top, panel.width, panel.height), std::make_tuple(0, 0, 640, 480));
  EXPECT_TRUE(panel.visible && panel.enabled);
  EXPECT_TRUE(panel.parent.empty());
}

TEST(ControlTable, NineCanvasesStartWithABackdrop) {
  const std::map<std::string_view, std::string_view> expected{
      {"cnvStartsplash", "SPLASH01"}, {"cnvMain", "MAINB"},  {"btnOverCommands", "HCOMMANDS"},
      {"cnvExit", "WHITE"},           {"cnvHol", "HOLB"},    {"cnvPronun", "PRONUNB"},
      {"CnvDrill1", "DRILL1FILL"},    {"CnvScore", "SCORE"}, {"CnvDrill2", "DRILL08"},
  };
  std::map<std::string_view, std::string_view> actual;
  // Only canvases may start with a picture, and none of those canvases has an event bound.
  for (const ControlSpec& c : kControls)
    if (!c.backdrop.empty()) {
      actual[c.name] = c.backdrop;
      EXPECT_EQ(c.kind, Kind::Canvas) << c.name;
      EXPECT_EQ(c.event, Event::None) << c.name;
    }
  EXPECT_EQ(actual, expected);
}

TEST(ControlTable, EventBindingsHaveTheirCounts) {
  std::map<std::pair<Kind, Event>, int> bound;
  std::set<std::string> mouseDownHandlers;
  int total = 0;
  // Unbound controls are skipped. Handler names are collected only for mouse-down bindings, so
  // that set members sharing a handler count once.
  for (const ControlSpec& c : kControls) {
    if (c.event == Event::None) continue;
    ++bound[{c.kind, c.event}];
    ++total;
    if (c.event == Event::MouseDown) mouseDownHandlers.insert(handlerName(c));
  }
  const std::map<std::pair<Kind, Event>, int> expected{
      {{Kind::Canvas, Event::MouseDown}, 92}, {{Kind::Canvas, Event::Paint}, 2},
      {{Kind::StaticText, Event::MouseDown}, 8}, {{Kind::MoviePlayer, Event::Stop}, 3},
      {{Kind::Thread, Event::Run}, 37},
  };
  // 92 + 2 + 8 + 3 + 37 = 142 bindings. The 100 mouse-down bindings include 29 set members sharing
  // 9 handlers, which leaves 100 - 29 + 9 = 80 distinct names.
  EXPECT_EQ(bound, expected);
  EXPECT_EQ(total, 142);
  EXPECT_EQ(mouseDownHandlers.size(), 80u);

  struct Case {
    ControlId id;
    std::string_view handler;
  };
  // Controls with no bound event give an empty handler name.
  const Case cases[] = {
      {ControlId::btnFood_2, "btnFood_MouseDown"},     {ControlId::btnExit2_3, "btnExit2_MouseDown"},
      {ControlId::ThrHol1, "ThrHol1_Run"},             {ControlId::MoviePlayer2, "MoviePlayer2_Stop"},
      {ControlId::CnvScoreMeter1, "CnvScoreMeter1_Paint"}, {ControlId::TxtQ6, "TxtQ6_MouseDown"},
      {ControlId::MoviePlayer1, ""},                   {ControlId::TxtQ5, ""},
      {ControlId::PagePanel1, ""},                     {ControlId::btnOverCommands, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(handlerName(spec(c.id)), c.handler) << idName(c.id);

  // TxtQ5 and TxtQ10 are left out of the clickable labels; the other eight answer labels take
  // clicks.
  std::set<std::string_view> clickableLabels;
  for (const ControlSpec& c : kControls)
    if (c.kind == Kind::StaticText && c.event == Event::MouseDown) clickableLabels.insert(c.name);
  EXPECT_EQ(clickableLabels,
            (std::set<std::string_view>{"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4", "TxtQ6", "TxtQ7", "TxtQ8", "TxtQ9"}));
}

TEST(ControlTable, HiddenAtStartAreExactlyTheListedControls) {
  const std::set<std::string_view> expected{
      "MoviePlayer1", "MoviePlayer2",  "MoviePlayer3",   "MoviePlayer4",   "btnOverCommands", "btnOverPhrases",
      "cnvHolImg",    "btnHolNext",    "btnHolPrev",     "LabPronun",      "LabMorvane",      "LabEng",
      "TxtRightScore1", "TxtWrongScore1", "LabScore",
  };
  std::set<std::string_view> hidden;
  for (const ControlSpec& c : kControls) {
    // Threads are not drawn, so their visible flag is ignored. Every other control must also start
    // enabled.
    if (c.kind == Kind::Thread) continue;
    if (!c.visible) hidden.insert(c.name);
    EXPECT_TRUE(c.enabled) << label(c);
  }
  EXPECT_EQ(hidden, expected);
}

// dx and dy are the shield's offset from its player. MoviePlayer4's shield starts one column to
// its left, and MoviePlayer3's starts one row lower.
TEST(ControlTable, ClickShieldsCoverTheirPlayers) {
  struct Case {
    ControlId player, shield;
    int dx, dy;
    bool border;
  };
  const Case cases[] = {
      {ControlId::MoviePlayer1, ControlId::cnvMoviePlayer1, 0, 0, true},
      {ControlId::MoviePlayer2, ControlId::cnvMoviePlayer2, 0, 0, true},
      {ControlId::MoviePlayer3, ControlId::CnvMoviePlayer3, 0, 1, false},
      {ControlId::MoviePlayer4, ControlId::CnvMoviePlayer4, -1, 0, false},
  };
  for (const Case& c : cases) {
    const ControlSpec& p = spec(c.player);
    const ControlSpec& s = spec(c.shield);
    SCOPED_TRACE(std::string(p.name));
    EXPECT_EQ(p.kind, Kind::MoviePlayer);
    EXPECT_EQ(p.border, c.border);
    EXPECT_EQ(s.kind, Kind::Canvas);
    EXPECT_GT(s.number, p.number);
    EXPECT_EQ(s.page, p.page);
    EXPECT_EQ(s.parent, p.parent);
    EXPECT_EQ(s.left - p.left, c.dx);
    EXPECT_EQ(s.top - p.top, c.dy);
    EXPECT_EQ(s.width, p.width);
    EXPECT_EQ(s.height, p.height);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(handlerName(s), std::string(s.name) + "_MouseDown");
    // Nothing else of the page lies between the player and its shield.
    for (int n = p.number + 1; n < s.number; ++n) {
      const ControlSpec& between = kControls[static_cast<std::size_t>(n - 1)];
      EXPECT_TRUE(between.kind == Kind::Thread || !overlaps(between, p)) << between.name;
    }
  }
}

// Only cnvHolImg lacks a focus ring, and only the two score meters keep their background and take
// paint events.
TEST(ControlTable, CanvasOptionsDifferOnlyWhereListed) {
  for (const ControlSpec& c : kControls) {
    if (c.kind != Kind::Canvas) continue;
    const bool meter = c.name == "CnvScoreMeter" || c.name == "CnvScoreMeter1";
    EXPECT_EQ(c.useFocusRing, c.name != "cnvHolImg") << label(c);
    EXPECT_EQ(c.autoDeactivate, !meter) << label(c);
    EXPECT_EQ(c.eraseBackground, !meter) << label(c);
    EXPECT_EQ(c.event == Event::Paint, meter) << label(c);
  }
}

TEST(ControlTable, LabelsHaveTheirTextStyles) {
  struct Case {
    std::vector<std::string_view> names;
    int size;
    std::string_view text;
    Rgb color;
    int align;
    bool multiline;
    // The default font string is written in lower case; LabCat's entry spells it differently and
    // must match exactly.
    std::string_view font = "Times new roman";
  };
  const Case cases[] = {
      {{"Label1", "Label2"}, 19, "", kBlack, kAlignCentre, true},
      {{"LabCat"}, 15, "", kBlack, kAlignCentre, false, "Times New Roman"},
      {{"LabMorvane", "LabEng", "LabPronun"}, 19, "", kWhite, kAlignCentre, true},
      {{"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4", "TxtQ6", "TxtQ7", "TxtQ8", "TxtQ9"}, 13, "", kWhite, kAlignCentre, true},
      {{"TxtQ5", "TxtQ10"}, 16, "", kWhite, kAlignCentre, true},
      {{"TxtWrongScore", "TxtWrongScore1", "TxtWrongScore2"}, 18, "0", kRed, kAlignRight, false},
      {{"TxtRightScore", "TxtRightScore1", "TxtRightScore2"}, 18, "0", kRed, kAlignLeft, false},
      {{"LabScore"}, 18, "", kWhite, kAlignCentre, true},
  };
  std::set<std::string_view> covered;
  for (const Case& c : cases)
    for (std::string_view name : c.names) {
      const ControlSpec* l = lookup(name);
      ASSERT_NE(l, nullptr) << name;
      SCOPED_TRACE(std::string(name));
      EXPECT_EQ(l->kind, Kind::StaticText);
      EXPECT_EQ(l->textSize, c.size);
      EXPECT_EQ(l->text, c.text);
      EXPECT_EQ(l->textColor, c.color);
      EXPECT_EQ(l->textAlign, c.align);
      EXPECT_EQ(l->multiline, c.multiline);
      EXPECT_EQ(l->textFont, c.font);
      EXPECT_FALSE(l->bold || l->italic || l->underline);
      EXPECT_FALSE(l->autoDeactivate);
      covered.insert(name);
    }
  // 23 labels are covered, the same count as all StaticText entries, so every label falls in one
  // of these cases.
  EXPECT_EQ(covered.size(), 23u);
}

TEST(ControlTable, ControlsLieInTheWindowAndInTheirParents) {
  // The Repeat button's top row is one pixel above its frame's.
  const std::set<std::string_view> overhanging{"btnRepeat"};
  // The window is modelled as a 640 by 480 rectangle so that contains can test it like any other
  // parent.
  const ControlSpec window{.number = 0, .name = "", .index = kNoIndex, .kind = Kind::PagePanel, .page = -1,
                           .parent = "", .left = 0, .top = 0, .width = 640, .height = 480, .backdrop = "",
                           .event = Event::None, .visible = true};
  for (const ControlSpec& c : kControls) {
    if (!onPage(c)) continue;
    EXPECT_GT(c.width, 0) << label(c);
    EXPECT_GT(c.height, 0) << label(c);
    EXPECT_TRUE(contains(window, c)) << label(c);
    const ControlSpec* parent = lookup(c.parent);
    ASSERT_NE(parent, nullptr) << label(c);
    // Containment must hold for every control except btnRepeat, and it must fail for that one: its
    // top at 275 sits one row above cnvDrill2d's top at 276.
    EXPECT_EQ(contains(*parent, c), !overhanging.contains(c.name)) << label(c);
  }
}

TEST(ControlTable, PronunciationHotSpotsOverlapOnlyInThreePairs) {
  // Pairs that overlap on purpose: the bar and the buttons in its strip, the player and its shield.
  const std::set<std::pair<std::string_view, std::string_view>> layered{
      {"cnvPronunbar", "btnPhoneDrill"}, {"cnvPronunbar", "btnPhoneHol"}, {"cnvPronunbar", "btnExit2"},
      {"MoviePlayer3", "CnvMoviePlayer3"}};
  std::set<std::pair<std::string_view, std::string_view>> found;
  // Pairs are taken with i < j, so each pair is named in creation order. cnvPronun is skipped
  // because it covers the whole page.
  for (std::size_t i = 0; i < kControls.size(); ++i)
    for (std::size_t j = i + 1; j < kControls.size(); ++j) {
      const ControlSpec& a = kControls[i];
      const ControlSpec& b = kControls[j];
      if (a.page != 4 || b.page != 4 || a.name == "cnvPronun" || !overlaps(a, b)) continue;
      if (!layered.contains({a.name, b.name})) found.insert({a.name, b.name});
    }
  // Besides the layered pairs, only these three pairs of sound buttons may overlap on the
  // pronunciation page.
  const std::set<std::pair<std::string_view, std::string_view>> expected{
      {"btnP09", "btnP10"}, {"btnP13", "btnP14"}, {"btnP15", "btnP16"}};
  EXPECT_EQ(found, expected);
}

TEST(ControlTable, ThreadControlsCarryOnlyTheirRunBinding) {
  ASSERT_EQ(kThreadNames.size(), 37u);
  EXPECT_EQ(kThreadNames.front(), "ThrPhoneIn");
  EXPECT_EQ(kThreadNames.back(), "ThrCredits");
  EXPECT_EQ(spec(ControlId::ThrStart).number, 87);
  EXPECT_EQ(std::set<std::string_view>(kThreadNames.begin(), kThreadNames.end()).size(), 37u);
  // kThreadControls must list the threads in rising creation order, matching kThreadNames one by
  // one, with no geometry, page or parent.
  for (std::size_t k = 0; k < kThreadControls.size(); ++k) {
    const ControlSpec& t = spec(kThreadControls[k]);
    SCOPED_TRACE(std::string(t.name));
    if (k > 0) {
      EXPECT_GT(t.number, spec(kThreadControls[k - 1]).number);
    }
    EXPECT_EQ(t.kind, Kind::Thread);
    EXPECT_EQ(t.name, kThreadNames[k]);
    EXPECT_TRUE(t.name.starts_with("Thr"));
    EXPECT_EQ(t.index, kNoIndex);
    EXPECT_EQ(t.page, -1);
    EXPECT_TRUE(t.parent.empty());
    EXPECT_TRUE(t.backdrop.empty());
    EXPECT_EQ(std::make_tuple(t.left, t.top, t.width, t.height), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(handlerName(t), std::string(t.name) + "_Run");
  }
  // The "Thr" prefix works both ways: every thread has it, and no control of any other kind does.
  for (const ControlSpec& c : kControls) {
    if (c.kind != Kind::Thread) {
      EXPECT_FALSE(c.name.starts_with("Thr")) << c.name;
    }
  }
}

}  // namespace
}  // namespace layout
