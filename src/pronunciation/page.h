// What the sequences of the pronunciation page share.
#pragma once

#include <string>

#include "platform/core/event_loop.h"
#include "platform/media/sound.h"

namespace talvore {
class MAIN;
}

namespace talvore::pronunciation {

// The page's idle guard: true when none of the eight sequences that its sound, option and bar buttons must not
// cross is running. A click that fails it is dropped.
bool pageIdle(class MAIN& w);

// The recording `name` of the disc's "WAV" folder, opened afresh; nil when it cannot be opened.
pf::SoundPtr openRecording(const std::string& name);

}  // namespace talvore::pronunciation
