// Handlers and thread bodies of the opening, the main menu, the credits and the exit sequences that are not written yet: each does nothing until its
// sequence is built. A click handler that does nothing returns False, as every click handler but the click
// shields does.
#include "shell/main_window.h"

namespace talvore {

void MAIN::ThrStop2_Run(pf::Thread&) {}
bool MAIN::btnExit_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnPhrases_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnCommands_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnFood_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnWepons_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnRituals_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnMyts_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnCurses_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnHol_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrMain1_Run(pf::Thread&) {}
void MAIN::ThrMain2_Run(pf::Thread&) {}
bool MAIN::btnCredits_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrStart_Run(pf::Thread&) {}
bool MAIN::cnvMoviePlayer1_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrStop_Run(pf::Thread&) {}
void MAIN::ThrCredits_Run(pf::Thread&) {}

}  // namespace talvore
