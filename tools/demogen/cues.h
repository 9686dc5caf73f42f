// The synthesised sounds: the interface cues, the answer sounds and the three pieces of music.
#pragma once

#include <string>

#include "sound.h"

namespace demogen {

// The sound of the file `name` ("COMP2.WAV", "RECON10.wav", "music01.WAV", "RIGHT01.WAV", "ANTHEM1.WAV", ...),
// or an empty sound for a name that is no cue.
Pcm cue(const std::string& name);

// A short chime at the start of a video's sound track.
Pcm chime(int rate);

}  // namespace demogen
