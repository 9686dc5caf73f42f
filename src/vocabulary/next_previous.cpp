// The Next and Previous buttons: one item on or back, with wrap-around at the ends of the category.
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "vocabulary/item.h"

namespace talvore {

namespace {

// The item change after the button has lit and the cue has started: the lit button goes after a second, the
// item on show is cleared piece by piece, and 2.4 seconds after the click `step` moves `i` and the new item is
// shown and heard. `step` is left out for a `cat` outside 1 to 8, and the pointer then stays hidden.
void changeItem(pf::Thread& me, class MAIN& w, pf::Canvas& button, void (*step)(class MAIN&, const CategoryEntry&)) {
  hidePointer();
  me.Sleep(1000);
  button.Backdrop(nullptr);
  me.Sleep(400);
  w.lab("LabMorvane").Text("");
  w.lab("LabEng").Text("");
  w.cnv("btnIllustration").Backdrop(nullptr);
  w.player("MoviePlayer2").Visible(false);
  w.cnv("btnTutor").Backdrop(nullptr);
  vocabulary::unlightMore(w);
  me.Sleep(400);
  w.cnv("cnvHolImg").Backdrop(nullptr);
  me.Sleep(400);
  playCue(media::RECONMOD);
  me.Sleep(200);
  w.cnv("btnIllustration").Backdrop(media::illustration());
  if (const CategoryEntry* c = category(w.cat)) step(w, *c);
  vocabulary::showItem(w, vocabulary::ShowVariant::Step);
  me.Sleep(10);
  vocabulary::playWordRecording(me, w);
}

// After the last item comes the first.
void stepForward(class MAIN& w, const CategoryEntry& c) {
  w.i += 12;
  if (w.i > c.lastOffset()) w.i = 0;
}

// Before the first item comes the last.
void stepBack(class MAIN& w, const CategoryEntry& c) {
  w.i -= 12;
  if (w.i < 0) w.i = c.lastOffset();
}

}  // namespace

bool MAIN::btnHolNext_MouseDown(pf::Control&, int, int) {
  if (vocabulary::itemButtonsIdle(*this)) thr("ThrHolNext").Run();
  return false;
}

void MAIN::ThrHolNext_Run(pf::Thread& me) {
  cnv("btnHolNext").Backdrop(media::btnnext());
  playCue(media::CHIRP);
  changeItem(me, *this, cnv("btnHolNext"), stepForward);
}

// Unlike Next, Previous lights at the click itself.
bool MAIN::btnHolPrev_MouseDown(pf::Control&, int, int) {
  if (!vocabulary::itemButtonsIdle(*this)) return false;
  cnv("btnHolPrev").Backdrop(media::btnprev());
  thr("ThrHolPrev").Run();
  return false;
}

void MAIN::ThrHolPrev_Run(pf::Thread& me) {
  playCue(media::CHIRP);
  changeItem(me, *this, cnv("btnHolPrev"), stepBack);
}

}  // namespace talvore
