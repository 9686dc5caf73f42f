// The presentation of a newly chosen sound: its recording under the lit Phoneme button, then the Example button,
// the explanation and the example video; and the end of the page's video.
#include "pronunciation/page.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "shell/video.h"

namespace talvore {

namespace {

// The recording the last presentation started. Nothing waits for it, so it is kept here, not in the thread, to
// play to its end even when the presentation ends first (a missing video ends it three seconds after the click).
pf::SoundPtr& presentedRecording() {
  static pf::SoundPtr recording;
  return recording;
}

}  // namespace

// The recording at once, the Example button after 1 s, the explanation after 2 s, the video after 3 s; when the
// video has stopped the Example button goes out, the pointer comes back and the ready cue sounds.
void MAIN::ThrPhonePlayer1_Run(pf::Thread& me) {
  cnv("btnPronunExam").Backdrop(nullptr);
  cnv("btnPronunMore").Backdrop(nullptr);
  lab("LabPronun").Visible(false);
  lab("LabPronun").Text("");
  player("MoviePlayer3").Visible(false);
  player("MoviePlayer3").Movie(nullptr);
  cnv("btnPronunPhon").Backdrop(media::PRONUNPHONEME());
  hidePointer();
  pf::SoundPtr& recording = presentedRecording();
  recording = pronunciation::openRecording(PronunAudio);
  if (recording) {
    recording->Volume(50);
    recording->Play();
  }
  me.Sleep(1000);
  cnv("btnPronunPhon").Backdrop(nullptr);
  cnv("btnPronunMore").Backdrop(nullptr);
  cnv("btnPronunExam").Backdrop(media::PRONUNEXAMPLE());
  me.Sleep(1000);
  lab("LabPronun").Visible(true);
  lab("LabPronun").Text(loadtxtfiles(PronunTesto));
  me.Sleep(1000);
  // A video that does not open is not waited for: the page is free again at once.
  playVideo(me, *this, player("MoviePlayer3"), PronunVideo);
  cnv("btnPronunExam").Backdrop(nullptr);
  showPointer();
  playCue(media::RECON02);
}

// The end of the example video ends whichever wait is on it: the presentation's or the Example button's.
void MAIN::MoviePlayer3_Stop(pf::MoviePlayer&) { runvideo = 0; }

}  // namespace talvore
