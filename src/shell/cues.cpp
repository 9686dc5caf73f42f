/*
 * Sets the volume of cue sounds and starts them, waits in a thread until a cue or sound stops,
 * steps a canvas through timed frames and shows or hides the pointer on the main window.
 */
#include "shell/cues.h"

#include "shell/main_window.h"

namespace talvore {

// The volume is set before Play, so the cue starts at the new volume.
void playCue(SoundItem cue, int volume) {
  setCueVolume(cue, volume);
  startCue(cue);
}

void setCueVolume(SoundItem cue, int volume) {
  if (pf::SoundPtr s = cue()) s->Volume(volume);
}

void startCue(SoundItem cue) {
  if (pf::SoundPtr s = cue()) s->Play();
}

// The cue is looked up afresh on each pass, so a cue that yields nothing ends the wait at once;
// otherwise the thread sleeps stepMs and then yields.
void waitCue(pf::Thread& me, SoundItem cue, int stepMs) {
  for (;;) {
    pf::SoundPtr s = cue();
    if (!s || !s->IsPlaying()) return;
    me.Sleep(stepMs);
    pf::yieldThread();
  }
}

void waitSound(pf::Thread& me, const pf::SoundPtr& s, int stepMs) {
  while (s && s->IsPlaying()) {
    me.Sleep(stepMs);
    pf::yieldThread();
  }
}

void animate(pf::Thread& me, pf::Canvas& canvas, std::initializer_list<Frame> frames) {
  for (const Frame& f : frames) {
    canvas.Backdrop(f.picture());
    if (f.cue) playCue(f.cue);
    // A frame with a pause of 0, like the last of closePage's, shows its picture and moves on
    // without sleeping.
    if (f.pauseMs > 0) me.Sleep(f.pauseMs);
  }
}

void showPointer() { MAIN().MouseCursor(pf::System::Cursors::StandardPointer); }
void hidePointer() { MAIN().MouseCursor(pf::System::Cursors::InvisibleCursor); }

}  // namespace talvore
