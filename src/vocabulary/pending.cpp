// Handlers and thread bodies of the vocabulary browser that are not written yet: each does nothing until its
// sequence is built. A click handler that does nothing returns False, as every click handler but the click
// shields does.
#include "shell/main_window.h"

namespace talvore {

bool MAIN::btnCategory_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnHolNext_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnHolPrev_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnIllustration_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnTutor_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::MoviePlayer2_Stop(pf::MoviePlayer&) {}
bool MAIN::btnmore_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnHolPhone_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrHol1_Run(pf::Thread&) {}
void MAIN::ThrHolPrev_Run(pf::Thread&) {}
void MAIN::ThrHolNext_Run(pf::Thread&) {}
void MAIN::ThrHolMore_Run(pf::Thread&) {}
void MAIN::ThrHolOut_Run(pf::Thread&) {}
void MAIN::ThrHolIllu_Run(pf::Thread&) {}
void MAIN::ThrHolTutor_Run(pf::Thread&) {}

}  // namespace talvore
