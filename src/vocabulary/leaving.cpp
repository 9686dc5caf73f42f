// Leaving the vocabulary page for the main menu, the pronunciation page or the drill.
#include "vocabulary/leaving.h"

#include "shell/main_window.h"
#include "shell/media.h"
#include "vocabulary/item.h"

namespace talvore {

namespace vocabulary {

// The entry thread must have ended too: a way out taken while the page opens would let the entry fill a page that
// is being closed, and a quick return would start the entry again while it still runs.
bool leavePage(class MAIN& w, pf::Canvas& lit, PictureItem highlight, Destination to, SoundItem cue) {
  if (w.thr("ThrHolOut").State() != pf::Thread::kNotRunning) return false;
  if (lit.Backdrop()) return false;
  if (!itemThreadsIdle(w)) return false;
  if (w.thr("ThrHol1").State() != pf::Thread::kNotRunning) return false;
  lit.Backdrop(highlight());
  w.menubarvar = to;
  playCue(cue);
  hidePointer();
  w.thr("ThrHolOut").Run();
  return false;
}

}  // namespace vocabulary

bool MAIN::btnCategory_MouseDown(pf::Control&, int, int) {
  return vocabulary::leavePage(*this, cnv("btnCategory"), media::categoryhol, vocabulary::kToMainMenu, media::COMP4);
}

bool MAIN::btnHolPhone_MouseDown(pf::Control&, int, int) {
  return vocabulary::leavePage(*this, cnv("cnvHolbar"), media::phone, vocabulary::kToPronunciation, media::COMP2);
}

// 1.4 seconds: the lit way out stays a second, the page is cleared and closed by its frames, `i` goes back to the
// first item for the next visit, and the destination's entry thread takes over on the last frame. The pointer
// stays hidden for that thread to show.
void MAIN::ThrHolOut_Run(pf::Thread& me) {
  me.Sleep(1000);
  cnv("btnCategory").Backdrop(nullptr);
  cnv("btnCategory").Enabled(false);
  cnv("btnHolPhone").Enabled(false);
  cnv("cnvHol").Backdrop(media::HOL_01());
  cnv("btnmore").Backdrop(nullptr);
  me.Sleep(100);
  lab("LabMorvane").Text("");
  lab("LabEng").Text("");
  lab("LabCat").Text("");
  cnv("cnvHolbar").Backdrop(nullptr);
  cnv("cnvHolImg").Backdrop(nullptr);
  cnv("btnHolNext").Backdrop(nullptr);
  cnv("btnHolPrev").Backdrop(nullptr);
  cnv("btnIllustration").Backdrop(nullptr);
  cnv("btnTutor").Backdrop(nullptr);
  player("MoviePlayer2").Visible(false);
  i = 0;
  animate(me, cnv("cnvHol"), {{media::HOL_01, 100}, {media::HOL_02, 100}, {media::HOL_03, 100}, {media::HOL_04, 0}});
  switch (menubarvar) {
    case vocabulary::kToMainMenu:
      thr("ThrMain1").Run();
      break;
    case vocabulary::kToDrill:
      thr("ThrDrill1In").Run();
      break;
    case vocabulary::kToPronunciation:
      PagePanel1().Value(4);
      cnv("cnvPronun").Backdrop(media::PRONU_05());
      thr("ThrPhoneIn").Run();
      break;
    default:
      break;
  }
}

}  // namespace talvore
