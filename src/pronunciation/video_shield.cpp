#include "shell/main_window.h"

namespace talvore {

// The click shield over the example video: takes every click on the video's area and does nothing else.
bool MAIN::CnvMoviePlayer3_MouseDown(pf::Control&, int, int) { return true; }

}  // namespace talvore
