// Handlers and thread bodies of the vocabulary browser that are not written yet: each does nothing until its
// sequence is built. A click handler that does nothing returns False, as every click handler but the click
// shields does.
#include "shell/main_window.h"

namespace talvore {

bool MAIN::btnTutor_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::MoviePlayer2_Stop(pf::MoviePlayer&) {}
void MAIN::ThrHolTutor_Run(pf::Thread&) {}

}  // namespace talvore
