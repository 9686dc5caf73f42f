// The one rule that keeps the exit sequences and the passages between pages apart. The window builder applies it
// to every click of the course before the click reaches its handler.
#pragma once

#include <string_view>

namespace talvore {

class MAIN;

// Whether a click on the control named `control` reaches its handler; a click that does not is dropped, like one
// that fails its idle guard.
//
// Once an exit sequence runs, only the click on the logo's area acts (it ends the program at once): anything else
// a click started would go on beside the exit sequence and could show its own page over the exit page. For the
// same reason a click on an exit button is dropped while a passage from one page to another runs.
bool clickAdmitted(class MAIN& w, std::string_view control);

}  // namespace talvore
