#include "shell/main_window.h"

namespace talvore {

// The click shield over the tutor video: takes every click on the video's area and does nothing else.
bool MAIN::cnvMoviePlayer2_MouseDown(pf::Control&, int, int) { return true; }

}  // namespace talvore
