// The hot spots of the course's window, taken from the control table: every control whose MouseDown is bound to a
// handler, and where a click reaches it now.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "layout/control_table.h"
#include "platform/ui/controls.h"

namespace talvore {
class MAIN;
}

namespace talvore::testing::storm {

struct Point {
  int x, y;
};

struct HotSpot {
  const layout::ControlSpec* spec;
  pf::Control* control;
  // "name" or "name(index)".
  std::string label() const;
  // Its name without the number at its end: the 34 sound buttons are one family, the four answer cards another.
  std::string family() const;
  // The exit buttons and the logo's click shield: each ends the program.
  bool ends() const;
};

// Every control of the table that takes a click, in creation order.
std::vector<HotSpot> hotSpots(class MAIN& w);

// A point where a click reaches the control now (it is shown and on top there): its middle if it can, else the
// first of a grid over its rectangle. nullopt when no click can reach it.
std::optional<Point> reachablePoint(class MAIN& w, const pf::Control& c);
// The same, at a random point of the control where it can (a few tries), else as above.
std::optional<Point> randomReachablePoint(class MAIN& w, const pf::Control& c, std::mt19937_64& rng);

// The name of the control a click at p reaches, or "-" when it reaches none.
std::string describeTarget(class MAIN& w, Point p);

}  // namespace talvore::testing::storm
