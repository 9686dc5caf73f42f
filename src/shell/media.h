// The media catalogue: the application's own pictures and cue sounds, one shared object per item.
//
// A picture is opened from the resources folder on its first use and kept (while nobody holds it, as its file:
// see media.cpp); one that failed to open is looked for again at every request. A sound gets exactly one attempt
// per run. Every caller gets the same object.
#pragma once

#include <string_view>

#include "platform/media/picture.h"
#include "platform/media/sound.h"

namespace talvore::media {

#define PICTURE(item, file) pf::PicturePtr item();
#define SOUND(item, file) pf::SoundPtr item();
#include "shell/media.def"
#undef PICTURE
#undef SOUND

// The media item of that name (for the control table's initial backdrops); nil for an unknown name.
pf::PicturePtr pictureByName(std::string_view item);

// Releases the eleven sounds in the order the program's finalisation gives.
void releaseSounds();

// Forgets every item, so that tests start from a fresh catalogue.
void resetForTests();

}  // namespace talvore::media
