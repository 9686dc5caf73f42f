// Helpers that many sequences share: cues at a volume, waits for a sound, frame animations, the pointer.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/core/event_loop.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"
#include "platform/ui/controls.h"

namespace talvore {

using PictureItem = pf::PicturePtr (*)();
using SoundItem = pf::SoundPtr (*)();

// Sets the cue's volume, then plays it. A cue whose file could not be opened is left out.
void playCue(SoundItem cue, int volume = 50);
// The two halves of playCue, for a cue whose volume is set well before it plays (the opening's music).
void setCueVolume(SoundItem cue, int volume = 50);
// Plays the cue at the volume last set on it.
void startCue(SoundItem cue);
// While the cue plays, sleeps `me` `stepMs` at a time, giving way after each pass. Returns at once for a cue
// that could not be opened.
void waitCue(pf::Thread& me, SoundItem cue, int stepMs = 200);
// The same wait for a sound that is not a cue (a recording from the disc).
void waitSound(pf::Thread& me, const pf::SoundPtr& s, int stepMs = 200);

// One step of a frame animation: the frame to show, then the pause that follows it. A frame may come with a cue,
// played at volume 50 once the frame is shown and not awaited.
struct Frame {
  PictureItem picture;
  int pauseMs;
  SoundItem cue = nullptr;
};
// Shows each frame in turn as the canvas's backdrop, plays its cue if it has one, then sleeps `me` for its pause
// (a pause of 0 does not sleep).
void animate(pf::Thread& me, pf::Canvas& canvas, std::initializer_list<Frame> frames);

// The pointer over the window.
void showPointer();
void hidePointer();

}  // namespace talvore
