// Tutor mode: the item's tutor video in place of its picture, waited for to its end.
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "shell/video.h"
#include "vocabulary/item.h"

namespace talvore {

bool MAIN::btnTutor_MouseDown(pf::Control&, int, int) {
  if (vocabulary::itemButtonsIdle(*this)) thr("ThrHolTutor").Run();
  return false;
}

// The click shield over the player keeps every click from the video, so it always plays to its end. A video that
// does not open ends the mode at once, with the pointer still hidden and the player shown in the picture's place.
void MAIN::ThrHolTutor_Run(pf::Thread& me) {
  cnv("btnIllustration").Backdrop(nullptr);
  runvideo = 1;
  vocabulary::unlightMore(*this);
  cnv("btnTutor").Backdrop(media::tutor());
  cnv("cnvHolImg").Backdrop(nullptr);
  player("MoviePlayer2").Visible(true);
  playCue(media::RECON01);
  hidePointer();
  const CategoryEntry* c = category(cat);
  pf::MoviePtr movie = c ? openDiscVideo(vocabulary::itemLine(*this, *c, vocabulary::kTutorVideo)) : nullptr;
  if (!movie) return;
  player("MoviePlayer2").Movie(movie);
  player("MoviePlayer2").Play();
  waitVideo(me, *this);
  showPointer();
  playCue(media::RECON02);
}

// The end of the tutor video ends the wait.
void MAIN::MoviePlayer2_Stop(pf::MoviePlayer&) { runvideo = 0; }

}  // namespace talvore
