// More mode: the item's second recording, between an opening and a closing cue.
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "vocabulary/item.h"

namespace talvore {

// A More button without a second recording is disabled and never gets here.
bool MAIN::btnmore_MouseDown(pf::Control&, int, int) {
  if (vocabulary::itemButtonsIdle(*this)) thr("ThrHolMore").Run();
  return false;
}

// The second recording plays louder than the word recording. The picture area stays as it is, item picture or
// tutor video.
void MAIN::ThrHolMore_Run(pf::Thread& me) {
  cnv("btnIllustration").Backdrop(nullptr);
  cnv("btnTutor").Backdrop(nullptr);
  cnv("btnmore").Backdrop(media::more1());
  playCue(media::RECON01);
  hidePointer();
  me.Sleep(10);
  if (const CategoryEntry* c = category(cat)) {
    if (pf::SoundPtr second = vocabulary::openRecording(vocabulary::itemLine(*this, *c, vocabulary::kSecondRecording))) {
      second->Volume(100);
      second->Play();
      waitSound(me, second);
    }
  }
  playCue(media::RECON02);
  waitCue(me, media::RECON02);
  showPointer();
}

}  // namespace talvore
