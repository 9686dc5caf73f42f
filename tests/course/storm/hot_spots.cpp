/*
 * Turns the control table into the controls that take a click, and finds where a click would reach
 * one now. reachablePoint clips the control to the window and tries its middle, then an 8 by 8
 * grid of cell centres. randomReachablePoint tries four random points before falling back to it.
 * Every candidate is checked with the window's hitTest, so a hidden or covered control yields
 * nothing.
 */
#include "course/storm/hot_spots.h"

#include <algorithm>

#include "shell/main_window.h"

namespace talvore::testing::storm {

std::string HotSpot::label() const {
  std::string s(spec->name);
  if (spec->index != layout::kNoIndex) s += "(" + std::to_string(spec->index) + ")";
  return s;
}

std::string HotSpot::family() const {
  std::string s(spec->name);
  while (!s.empty() && s.back() >= '0' && s.back() <= '9') s.pop_back();
  return s;
}

bool HotSpot::ends() const {
  return spec->name == "btnExit" || spec->name == "btnExit2" || spec->name == "cnvMoviePlayer1";
}

std::vector<HotSpot> hotSpots(class MAIN& w) {
  std::vector<HotSpot> spots;
  for (const layout::ControlSpec& s : layout::kControls) {
    // Only entries bound to MouseDown count, and an entry with no live control is skipped.
    if (s.event != layout::Event::MouseDown) continue;
    if (pf::Control* c = w.controlNamed(s.name, s.index)) spots.push_back({&s, c});
  }
  return spots;
}

std::optional<Point> reachablePoint(class MAIN& w, const pf::Control& c) {
  if (!c.shown()) return std::nullopt;
  const pf::Rect r = c.rect().intersect(pf::Rect{0, 0, pf::Window::Width, pf::Window::Height});
  if (r.empty()) return std::nullopt;
  const Point mid{r.x + r.w / 2, r.y + r.h / 2};
  if (w.hitTest(mid.x, mid.y) == &c) return mid;
  constexpr int kSteps = 8;
  for (int j = 0; j < kSteps; ++j) {
    for (int i = 0; i < kSteps; ++i) {
      // Cell centres: with a width of 80, i 0 gives x+5 and i 7 gives x+75.
      const Point p{r.x + (r.w * (2 * i + 1)) / (2 * kSteps), r.y + (r.h * (2 * j + 1)) / (2 * kSteps)};
      if (w.hitTest(p.x, p.y) == &c) return p;
    }
  }
  return std::nullopt;
}

std::optional<Point> randomReachablePoint(class MAIN& w, const pf::Control& c, std::mt19937_64& rng) {
  if (!c.shown()) return std::nullopt;
  const pf::Rect r = c.rect().intersect(pf::Rect{0, 0, pf::Window::Width, pf::Window::Height});
  if (r.empty()) return std::nullopt;
  for (int k = 0; k < 4; ++k) {
    // The empty check above keeps w and h above zero for these modulo steps.
    const Point p{r.x + int(rng() % uint64_t(r.w)), r.y + int(rng() % uint64_t(r.h))};
    if (w.hitTest(p.x, p.y) == &c) return p;
  }
  return reachablePoint(w, c);
}

std::string describeTarget(class MAIN& w, Point p) {
  const pf::Control* c = w.hitTest(p.x, p.y);
  if (!c) return "-";
  std::string s = c->Name();
  if (c->Index() != pf::kNoIndex) s += "(" + std::to_string(c->Index()) + ")";
  return s;
}

}  // namespace talvore::testing::storm
