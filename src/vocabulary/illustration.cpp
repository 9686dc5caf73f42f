// Illustration mode: the item's picture drawn again from the disc, in place of the tutor video.
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "vocabulary/item.h"

namespace talvore {

bool MAIN::btnIllustration_MouseDown(pf::Control&, int, int) {
  if (vocabulary::itemButtonsIdle(*this)) thr("ThrHolIllu").Run();
  return false;
}

// The pointer goes only once the picture is in place, and comes back when the cue has ended.
void MAIN::ThrHolIllu_Run(pf::Thread& me) {
  cnv("btnTutor").Backdrop(nullptr);
  vocabulary::unlightMore(*this);
  cnv("btnIllustration").Backdrop(media::illustration());
  player("MoviePlayer2").Visible(false);
  if (const CategoryEntry* c = category(cat)) vocabulary::drawItemPicture(*this, *c);
  hidePointer();
  playCue(media::RECONMOD);
  waitCue(me, media::RECONMOD);
  showPointer();
}

}  // namespace talvore
