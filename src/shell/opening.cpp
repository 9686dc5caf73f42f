// The opening sequence: the splash page's frames with the opening music, the first phrase of the Phrases
// category in both languages, and the hand-over to the main menu.
#include <string>

#include "shell/categories.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

void MAIN::ThrStart_Run(pf::Thread& me) {
  pf::Canvas& splash = cnv("cnvStartsplash");
  splash.Backdrop(media::SPLASH01());
  // The music's volume is set before the two lines are read; it starts once both labels hold their text.
  setCueVolume(media::music01);
  const std::string phrases(category(1)->dataFile);
  lab("Label1").Text(loadItem(phrases, i + 4));
  lab("Label2").Text(loadItem(phrases, i + 3));
  startCue(media::music01);

  me.Sleep(3000);
  animate(me, splash,
          {{media::SPLASH02, 1500}, {media::SPLASH03, 700}, {media::SPLASH04, 700}, {media::SPLASH05, 2000},
           {media::SPLASH, 5500}});
  playCue(media::CHIRP);
  me.Sleep(2000);
  // The menu's canvas gets the first frame of the way in while the splash page is still shown.
  cnv("cnvMain").Backdrop(media::MAIN_04());
  me.Sleep(300);
  thr("ThrMain1").Run();
}

}  // namespace talvore
