// Control names checked when the program is built.
//
// Code names a control of MAIN by the name it has in the control table, as a string literal at the call site:
// `w.cnv("cnvHolImg")`, `w.lab("LabEng")`, `w.thr("ThrHolNext")`, `w.cnv("btnExit2", 1)`. The literal converts to
// one of the name types below in a constant evaluation that looks the name up in the table. A name that is not
// in the table, a control of another kind (a label used as a canvas), a control set used without an index or a
// single control used with one is a compile error whose message names the control, e.g.
//
//   error: call to non-'constexpr' function 'void talvore::names::no_canvas_of_this_name_in_the_control_table()'
//   in 'constexpr' expansion of 'talvore::CanvasName(((const char*)"cnvHolImgx"))'
//
// At run time a name is just the position of its control in the table, so a lookup costs one array access.
// A helper that takes a control as a parameter takes the name type, and its callers pass the literal.
#pragma once

#include <cstddef>
#include <string_view>

#include "layout/control_table.h"

namespace talvore {

namespace names {

// Reached only in a constant evaluation that failed: their names are the compiler's message.
void no_canvas_of_this_name_in_the_control_table();
void no_control_set_of_this_name_in_the_control_table();
void no_label_of_this_name_in_the_control_table();
void no_movie_player_of_this_name_in_the_control_table();
void no_thread_of_this_name_in_the_control_table();
void control_set_used_without_a_member_index();
void control_used_with_an_index_but_not_a_control_set();

enum class Want { Canvas, CanvasSet, Label, Player, Thread };

constexpr bool fits(const layout::ControlSpec& c, Want want) {
  switch (want) {
    case Want::Canvas: return c.kind == layout::Kind::Canvas && c.index == layout::kNoIndex;
    case Want::CanvasSet: return c.kind == layout::Kind::Canvas && c.index != layout::kNoIndex;
    case Want::Label: return c.kind == layout::Kind::StaticText;
    case Want::Player: return c.kind == layout::Kind::MoviePlayer;
    case Want::Thread: return c.kind == layout::Kind::Thread;
  }
  return false;
}

// The position in the control table of the control `name` of the kind wanted (for a set: of its first member).
consteval std::size_t entry(std::string_view name, Want want) {
  for (std::size_t k = 0; k < layout::kControls.size(); ++k) {
    if (layout::kControls[k].name == name && fits(layout::kControls[k], want)) return k;
  }
  for (const layout::ControlSpec& c : layout::kControls) {
    if (c.name != name) continue;
    if (want == Want::Canvas && fits(c, Want::CanvasSet)) control_set_used_without_a_member_index();
    if (want == Want::CanvasSet && fits(c, Want::Canvas)) control_used_with_an_index_but_not_a_control_set();
  }
  switch (want) {
    case Want::Canvas: no_canvas_of_this_name_in_the_control_table(); break;
    case Want::CanvasSet: no_control_set_of_this_name_in_the_control_table(); break;
    case Want::Label: no_label_of_this_name_in_the_control_table(); break;
    case Want::Player: no_movie_player_of_this_name_in_the_control_table(); break;
    case Want::Thread: no_thread_of_this_name_in_the_control_table(); break;
  }
  return 0;
}

template <Want W>
struct Name {
  // Implicit on purpose: the call site passes the table's name as a plain literal.
  consteval Name(const char* name) : entry(names::entry(name, W)) {}  // NOLINT(google-explicit-constructor)
  std::size_t entry;
  constexpr std::string_view name() const { return layout::kControls[entry].name; }
};

}  // namespace names

using CanvasName = names::Name<names::Want::Canvas>;
using CanvasSetName = names::Name<names::Want::CanvasSet>;
using LabelName = names::Name<names::Want::Label>;
using PlayerName = names::Name<names::Want::Player>;
using ThreadName = names::Name<names::Want::Thread>;

}  // namespace talvore
