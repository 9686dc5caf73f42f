// The ways out of the vocabulary page: the category button and the two buttons of the navigation bar.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"
#include "shell/cues.h"

namespace talvore {

class MAIN;

namespace vocabulary {

// Where the page's closing thread goes once the page is closed (the value of MAIN's `menubarvar`).
enum Destination : int32_t {
  kToMainMenu = 1,
  kToDrill = 3,
  kToPronunciation = 4,
};

// What every way out does on a click: unless the page is still opening or being left, the way out is already lit,
// or an item sequence runs, it lights `lit` with `highlight`, remembers the destination, plays `cue`, hides the
// pointer and starts the closing thread. `lit` is the button itself, or the navigation bar for its two buttons.
// Returns False, as every button of the page does.
bool leavePage(class MAIN& w, pf::Canvas& lit, PictureItem highlight, Destination to, SoundItem cue);

}  // namespace vocabulary
}  // namespace talvore
