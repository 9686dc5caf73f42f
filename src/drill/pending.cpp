// Handlers and thread bodies of the drills and the score page that are not written yet: each does nothing until its
// sequence is built. A click handler that does nothing returns False, as every click handler but the click
// shields does.
#include "shell/main_window.h"

namespace talvore {

bool MAIN::btnDrillPronun_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnDrillHol_MouseDown(pf::Control&, int, int) { return false; }
// ThrDrill1In is in both drill1Idle and drill2Idle; with an empty body it returns as soon as it
// starts.
void MAIN::ThrDrill1In_Run(pf::Thread&) {}
void MAIN::ThrDrill1Out_Run(pf::Thread&) {}
bool MAIN::TxtQ1_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::TxtQ2_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::TxtQ3_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::TxtQ4_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::cnvDrill1Choose_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrRight_Run(pf::Thread&) {}
void MAIN::ThrWrong_Run(pf::Thread&) {}
// The drill 1 feedback runs this thread as its last step, after a right or a wrong answer.
void MAIN::ThrDrill1Reload_Run(pf::Thread&) {}
// Drawing nothing here, the meter shows neither bar, whatever ScoreWX, ScoreRX and ScoreRO hold.
void MAIN::CnvScoreMeter_Paint(pf::Canvas&, pf::Graphics&) {}
void MAIN::ThrSplay_Run(pf::Thread&) {}
void MAIN::ThrDrill1Out1_Run(pf::Thread&) {}
bool MAIN::btnHolDrill_MouseDown(pf::Control&, int, int) { return false; }
// ThrScoreIn, ThrScoreOut, ThrScoreOut1 and ThrScoreOut2 are the four threads scorePageIdle
// checks.
void MAIN::ThrScoreIn_Run(pf::Thread&) {}
void MAIN::MoviePlayer4_Stop(pf::MoviePlayer&) {}
bool MAIN::btnScorePronun_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnScoreHol_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrScoreOut_Run(pf::Thread&) {}
void MAIN::ThrScoreOut1_Run(pf::Thread&) {}
bool MAIN::btnScoreCat_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrScoreOut2_Run(pf::Thread&) {}
bool MAIN::cnvDrill1Choose1_MouseDown(pf::Control&, int, int) { return false; }
// The drill 2 page's meter, repainted from the same fields as the drill 1 meter, shows no bar
// either.
void MAIN::CnvScoreMeter1_Paint(pf::Canvas&, pf::Graphics&) {}
bool MAIN::btnDrill2Hol_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnDrill2Pronun_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrDrill2Out_Run(pf::Thread&) {}
bool MAIN::TxtQ7_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::TxtQ8_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::btnRepeat_MouseDown(pf::Control&, int, int) { return false; }
void MAIN::ThrDrill2Repeat_Run(pf::Thread&) {}
void MAIN::ThrRight1_Run(pf::Thread&) {}
void MAIN::ThrWrong1_Run(pf::Thread&) {}
bool MAIN::TxtQ9_MouseDown(pf::Control&, int, int) { return false; }
bool MAIN::TxtQ6_MouseDown(pf::Control&, int, int) { return false; }
// The drill 2 feedback runs this thread after a kind 3 answer has been judged and counted.
void MAIN::ThrDrill2Reload_Run(pf::Thread&) {}
void MAIN::ThrDrill2Out1_Run(pf::Thread&) {}
// ThrDrill1In calls one of these three for each question and goes straight on, so the cards and
// prompt are set while the page is left as it is, with no pause.
void MAIN::loadDrill1(const std::string&, pf::Thread&) {}
void MAIN::loadDrill1a(const std::string&, pf::Thread&) {}
void MAIN::loadDrill2(const std::string&, pf::Thread&) {}
// Both take a folder path and the running thread and return at once without using either.
void MAIN::ScoreEffects(const std::string&, pf::Thread&) {}
void MAIN::ScoreEffects1(const std::string&, pf::Thread&) {}

}  // namespace talvore
