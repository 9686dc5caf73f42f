// The video wait, which the tutor video, the pronunciation page's example videos and the score page's result
// video share. A thread that plays a video sets `runvideo` to 1, starts the movie, and sleeps 200 ms at a time
// until the player's Stop handler sets `runvideo` back to 0. A video that cannot be opened is not waited for.
#pragma once

#include <string>

#include "platform/core/event_loop.h"
#include "platform/media/movie.h"
#include "platform/ui/controls.h"

namespace talvore {

class MAIN;

// The movie of the disc's video `fileName` ("/Volumes/Untitled/AVI/" + fileName), opened anew on every call, or
// nil when it cannot be opened. The name comes from the disc's own data: one that is not a single path component
// names no file.
pf::MoviePtr openDiscVideo(const std::string& fileName);

// While `w.runvideo` is 1, sleeps `me` 200 ms (giving way at each pass). There is no time limit.
void waitVideo(pf::Thread& me, class MAIN& w);

// The whole wait: sets `runvideo` to 1 and opens the video; only if it opened, makes the player visible, sets its
// movie, plays it and waits for its end. Returns whether the video opened.
bool playVideo(pf::Thread& me, class MAIN& w, pf::MoviePlayer& player, const std::string& fileName);

}  // namespace talvore
