// Handlers and thread bodies of the pronunciation lessons that are not written yet: each does nothing until its
// sequence is built. A click handler that does nothing returns False, as every click handler but the click
// shields does.
#include "shell/main_window.h"

namespace talvore {

bool MAIN::btnPhoneDrill_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnPhoneHol_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnExit2_MouseDown(pf::Control&, int, int) { return false; }
// The btnPnn handlers follow kPhonemes in order, so btnPnn is kPhonemes[nn - 1]: btnP01 is entry
// 0, with P01.WAV, B002.AVI, P01.TXT and P001T.WAV.
bool MAIN::btnP01_MouseDown(pf::Control&, int, int) { return false; }
// btnPronunPhon, btnPronunMore and btnPronunExam are the canvases whose backdrops ThrPhonePlayer1
// lights in turn: Phon for the first second, Exam from then until the video has stopped.
bool MAIN::btnPronunPhon_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnPronunMore_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnPronunExam_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::MoviePlayer3_Stop(pf::MoviePlayer&) {}
// ThrPhoneIn, ThrPhonePlayer2, ThrPhonePlayer3 and ThrPhonePlayer4 are all in pageIdle's guard, so
// while any of them runs every click that tests the guard is dropped.
void MAIN::ThrPhoneIn_Run(pf::Thread&) {}
void MAIN::ThrPhoneOut_Run(pf::Thread&) {}
void MAIN::ThrPhonePlayer2_Run(pf::Thread&) {}
void MAIN::ThrPhonePlayer4_Run(pf::Thread&) {}
void MAIN::ThrPhonePlayer3_Run(pf::Thread&) {}
void MAIN::ThrPhonePlayer1_Run(pf::Thread&) {}
// Its video R005.AVI is also btnP27's.
bool MAIN::btnP02_MouseDown(pf::Control&, int, int) { return false; }
// Its video C007.AVI is also btnP21's.
bool MAIN::btnP03_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP04_MouseDown(pf::Control&, int, int) { return false; }
// Its video B001.AVI is also btnP24's.
bool MAIN::btnP05_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP06_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP07_MouseDown(pf::Control&, int, int) { return false; }
// Its video M012.AVI is also btnP29's.
bool MAIN::btnP08_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP09_MouseDown(pf::Control&, int, int) { return false; }
// Its video U003.AVI is also btnP17's.
bool MAIN::btnP10_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP11_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP12_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP13_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP14_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP15_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP16_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP17_MouseDown(pf::Control&, int, int) { return false; }
// Its video CU002.AVI is also btnP22's.
bool MAIN::btnP18_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP19_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP20_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP21_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP22_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP23_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP24_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP25_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP26_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP27_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP28_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP29_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP30_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP31_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP32_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP33_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnP34_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrPhoneOut2_Run(pf::Thread&) {}

}  // namespace talvore
