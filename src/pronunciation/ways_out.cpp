// The ways out of the pronunciation page (back to the vocabulary page, on to the drill) and the exit button of
// the pronunciation, drill and score pages.
#include "pronunciation/page.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

// The bar lit on the chosen tab and the leaving cue; once the cue has ended the page is cleared and closes in
// 850 ms of frames, and the next page's entry thread takes over on the vocabulary page.
void closePage(class MAIN& w, pf::Thread& me, PictureItem bar, ThreadName next) {
  w.cnv("cnvPronunbar").Backdrop(bar());
  if (w.PronunTasto) w.PronunTasto->Backdrop(nullptr);
  playCue(media::COMP2);
  hidePointer();
  waitCue(me, media::COMP2);
  w.cnv("cnvPronunbar").Backdrop(nullptr);
  w.cnv("btnPronunPhon").Backdrop(nullptr);
  w.cnv("btnPronunMore").Backdrop(nullptr);
  w.cnv("btnPronunExam").Backdrop(nullptr);
  w.lab("LabPronun").Visible(false);
  w.player("MoviePlayer3").Visible(false);
  animate(me, w.cnv("cnvPronun"),
          {{media::PRONU_01, 100},
           {media::PRONU_02, 250},
           {media::PRONU_03, 250},
           {media::PRONU_04, 250},
           {media::PRONU_05, 0}});
  w.PagePanel1().Value(3);
  w.thr(next).Run();
}

}  // namespace

bool MAIN::btnPhoneHol_MouseDown(pf::Control&, int, int) {
  if (pronunciation::pageIdle(*this)) thr("ThrPhoneOut").Run();
  return false;
}

bool MAIN::btnPhoneDrill_MouseDown(pf::Control&, int, int) {
  if (pronunciation::pageIdle(*this)) thr("ThrPhoneOut2").Run();
  return false;
}

void MAIN::ThrPhoneOut_Run(pf::Thread& me) { closePage(*this, me, media::PRONUNHOL, "ThrHol1"); }

// The drill's question builder shows its own page.
void MAIN::ThrPhoneOut2_Run(pf::Thread& me) { closePage(*this, me, media::PRONUNDRILL, "ThrDrill1In"); }

// Any of the four members. A click while the pronunciation page is closing is dropped: the closing thread would
// otherwise show the next page over the exit page.
bool MAIN::btnExit2_MouseDown(pf::Control&, int, int) {
  if (thr("ThrPhoneOut").State() != pf::Thread::kNotRunning) return false;
  if (thr("ThrPhoneOut2").State() != pf::Thread::kNotRunning) return false;
  if (thr("ThrStop2").State() == pf::Thread::kNotRunning) thr("ThrStop2").Run();
  return false;
}

}  // namespace talvore
