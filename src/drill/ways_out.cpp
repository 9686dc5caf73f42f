// The ways into and out of a drill: the vocabulary page's drill button, and the navigation bars of the two drill
// pages, which abandon the drill under way for the vocabulary page or the pronunciation page.
#include <array>
#include <span>

#include "drill/drill.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

bool notRunning(pf::Thread& t) { return t.State() == pf::Thread::kNotRunning; }

// A bar button: the meter empties at once, the bar lights on the button's tab (from the category's highlight
// sheet), and the closing thread takes over.
bool leaveDrillPage(class MAIN& w, bool idle, pf::Canvas& meter, drill::Cut lit, pf::Canvas& bar,
                    pf::Thread& closing) {
  if (!idle) return false;
  drill::resetMeter(w);
  meter.Refresh(true);
  if (pf::PicturePtr piece = drill::cutOut(drill::openPicture(w.loadimagepath(), "DRILL01H.BMP"), lit)) {
    bar.Backdrop(piece);
  }
  closing.Run();
  return false;
}

// What the closing threads of both drill pages share: the leaving cue, then the question and the counts are
// forgotten and the page is taken off, ending on the vocabulary page.
struct ClosingPage {
  bool drill1;
  std::array<pf::StaticText*, 5> texts;
  std::span<const drill::Piece> pieces;
  pf::Canvas& bar;
};

void closeDrillPage(class MAIN& w, pf::Thread& me, const ClosingPage& p) {
  playCue(media::COMP2);
  hidePointer();
  waitCue(me, media::COMP2);
  w.varQ1 = "";
  w.varQ2 = "";
  w.varQ3 = "";
  w.varQ4 = "";
  if (p.drill1) w.varDrill1Choose = "";
  for (pf::StaticText* t : p.texts) t->Text("");
  w.WrongScore = 0;
  w.RightScore = 0;
  // The drill 2 page's bar goes out as soon as the cue has ended; the drill 1 page's stays lit until the page is
  // left.
  if (!p.drill1) p.bar.Backdrop(nullptr);
  drill::clearPieces(w, me, p.pieces);
  w.PagePanel1().Value(3);
  if (p.drill1) p.bar.Backdrop(nullptr);
  drill::zeroCounters(w);
}

ClosingPage drill1Page(class MAIN& w) {
  return {true,
          {&w.lab("TxtQ1"), &w.lab("TxtQ2"), &w.lab("TxtQ3"), &w.lab("TxtQ4"), &w.lab("TxtQ5")},
          drill::kDrill1Pieces,
          w.cnv("cnvDrill1h")};
}

ClosingPage drill2Page(class MAIN& w) {
  return {false,
          {&w.lab("TxtQ6"), &w.lab("TxtQ7"), &w.lab("TxtQ8"), &w.lab("TxtQ9"), &w.lab("TxtQ10")},
          drill::kDrill2Pieces,
          w.cnv("cnvDrill2h")};
}

}  // namespace

bool MAIN::btnDrillHol_MouseDown(pf::Control&, int, int) {
  return leaveDrillPage(*this, drill::drill1Idle(*this), cnv("CnvScoreMeter"), drill::kLitBarWords, cnv("cnvDrill1h"),
                        thr("ThrDrill1Out"));
}

bool MAIN::btnDrillPronun_MouseDown(pf::Control&, int, int) {
  return leaveDrillPage(*this, drill::drill1Idle(*this), cnv("CnvScoreMeter"), drill::kLitBarPronunciation,
                        cnv("cnvDrill1h"), thr("ThrDrill1Out1"));
}

bool MAIN::btnDrill2Hol_MouseDown(pf::Control&, int, int) {
  return leaveDrillPage(*this, drill::drill2Idle(*this), cnv("CnvScoreMeter1"), drill::kLitBarWords,
                        cnv("cnvDrill2h"), thr("ThrDrill2Out"));
}

bool MAIN::btnDrill2Pronun_MouseDown(pf::Control&, int, int) {
  return leaveDrillPage(*this, drill::drill2Idle(*this), cnv("CnvScoreMeter1"), drill::kLitBarPronunciation,
                        cnv("cnvDrill2h"), thr("ThrDrill2Out1"));
}

void MAIN::ThrDrill1Out_Run(pf::Thread& me) {
  closeDrillPage(*this, me, drill1Page(*this));
  thr("ThrHol1").Run();
}

void MAIN::ThrDrill1Out1_Run(pf::Thread& me) {
  closeDrillPage(*this, me, drill1Page(*this));
  PagePanel1().Value(4);
  thr("ThrPhoneIn").Run();
}

void MAIN::ThrDrill2Out_Run(pf::Thread& me) {
  closeDrillPage(*this, me, drill2Page(*this));
  thr("ThrHol1").Run();
}

void MAIN::ThrDrill2Out1_Run(pf::Thread& me) {
  closeDrillPage(*this, me, drill2Page(*this));
  PagePanel1().Value(4);
  thr("ThrPhoneIn").Run();
}

// The drill button of the vocabulary page: lights the bar on its tab, plays the leaving cue without waiting for it
// and has the vocabulary page closed, which then starts the first question. It acts only while the vocabulary page
// waits for the learner: not while the page opens or closes, while an item sequence runs, or once the drill has
// begun.
bool MAIN::btnHolDrill_MouseDown(pf::Control&, int, int) {
  if (!notRunning(thr("ThrHolOut"))) return false;
  if (cnv("cnvHolbar").Backdrop()) return false;
  if (!notRunning(thr("ThrHolTutor")) || !notRunning(thr("ThrHolIllu")) || !notRunning(thr("ThrHolMore")) ||
      !notRunning(thr("ThrHolPrev")) || !notRunning(thr("ThrHolNext"))) {
    return false;
  }
  if (!notRunning(thr("ThrHol1")) || !notRunning(thr("ThrDrill1In"))) return false;
  cnv("cnvHolbar").Backdrop(media::drill());
  menubarvar = 3;
  playCue(media::COMP2);
  hidePointer();
  thr("ThrHolOut").Run();
  return false;
}

}  // namespace talvore
