// The vocabulary page's entry: its opening frames, the item controls made ready, the item at `i` shown and heard.
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "vocabulary/item.h"

namespace talvore {

// Every road onto the page shows page 3 on HOL_04 with the pointer hidden, then starts this thread. The page
// waits for the learner 1.26 seconds later, once the item's recording has ended.
void MAIN::ThrHol1_Run(pf::Thread& me) {
  me.Sleep(250);
  animate(me, cnv("cnvHol"),
          {{media::HOL_03, 250},
           {media::HOL_02, 250, media::RECON02},
           {media::HOL_01, 250},
           {media::HOLB, 0, media::RECON02}});
  lab("LabCat").Text("");
  lab("LabMorvane").Text("");
  lab("LabEng").Text("");
  lab("LabMorvane").Visible(true);
  lab("LabEng").Visible(true);
  cnv("btnCategory").Enabled(true);
  cnv("btnHolPhone").Enabled(true);
  cnv("cnvHolImg").Visible(true);
  cnv("btnHolNext").Visible(true);
  cnv("btnHolPrev").Visible(true);
  me.Sleep(100);
  playCue(media::RECON01);
  me.Sleep(150);
  cnv("btnIllustration").Backdrop(media::illustration());
  vocabulary::showItem(*this, vocabulary::ShowVariant::Entry);
  me.Sleep(10);
  vocabulary::playWordRecording(me, *this);
}

}  // namespace talvore
