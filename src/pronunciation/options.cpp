// The Phoneme, More and Example buttons: each replays one part of the chosen sound, or with no sound chosen
// sounds only its two cues.
#include "pronunciation/page.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "shell/video.h"

namespace talvore {

namespace {

// A lit option button stays lit; the player starts over in either case.
bool chooseOption(class MAIN& w, CanvasName button, PictureItem highlight, ThreadName player) {
  if (!pronunciation::pageIdle(w)) return false;
  if (!w.cnv(button).Backdrop()) w.cnv(button).Backdrop(highlight());
  w.thr(player).Run();
  return false;
}

// The start every player shares: the pointer hidden, the two other option buttons put out, and, with a sound
// chosen, its button blinking once before the option cue; with none chosen the option cue alone, after `pauseMs`.
// Returns whether a sound is chosen.
bool startOption(class MAIN& w, pf::Thread& me, CanvasName other1, CanvasName other2, int pauseMs) {
  hidePointer();
  w.cnv(other1).Backdrop(nullptr);
  w.cnv(other2).Backdrop(nullptr);
  const bool chosen = w.PronunImg != nullptr;
  if (!chosen) {
    if (pauseMs > 0) me.Sleep(pauseMs);
  } else {
    w.PronunTasto->Backdrop(nullptr);
    me.Sleep(200);
    w.PronunTasto->Backdrop(w.PronunImg);
  }
  playCue(media::RECON10);
  waitCue(me, media::RECON10);
  return chosen;
}

// Plays a recording of the disc at `volume` and waits for its end, asking every 30 ms.
void playRecording(pf::Thread& me, const std::string& name, int volume) {
  if (pf::SoundPtr s = pronunciation::openRecording(name)) {
    s->Volume(volume);
    s->Play();
    waitSound(me, s, 30);
  }
}

// The end every player shares: the pointer back and the ready cue, not waited for.
void endOption() {
  showPointer();
  playCue(media::RECON02);
}

}  // namespace

bool MAIN::btnPronunPhon_MouseDown(pf::Control&, int, int) {
  return chooseOption(*this, "btnPronunPhon", media::PRONUNPHONEME, "ThrPhonePlayer2");
}
bool MAIN::btnPronunMore_MouseDown(pf::Control&, int, int) {
  return chooseOption(*this, "btnPronunMore", media::PRONUNMORE, "ThrPhonePlayer3");
}
bool MAIN::btnPronunExam_MouseDown(pf::Control&, int, int) {
  return chooseOption(*this, "btnPronunExam", media::PRONUNEXAMPLE, "ThrPhonePlayer4");
}

// Phoneme: the recording again, at full volume (the presentation plays it at half).
void MAIN::ThrPhonePlayer2_Run(pf::Thread& me) {
  if (startOption(*this, me, "btnPronunExam", "btnPronunMore", 200)) playRecording(me, PronunAudio, 100);
  endOption();
}

// More: the second recording at volume 200, louder than the recording itself; the mixer rounds its loudest
// samples off into full scale rather than clipping them.
void MAIN::ThrPhonePlayer3_Run(pf::Thread& me) {
  if (startOption(*this, me, "btnPronunExam", "btnPronunPhon", 200)) playRecording(me, PronunAudio2, 200);
  endOption();
}

// Example: the video again; it stays shown after it has stopped.
void MAIN::ThrPhonePlayer4_Run(pf::Thread& me) {
  if (startOption(*this, me, "btnPronunPhon", "btnPronunMore", 0)) {
    playVideo(me, *this, player("MoviePlayer3"), PronunVideo);
  }
  endOption();
}

}  // namespace talvore
