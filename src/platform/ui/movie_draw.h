// Drawing a movie's frame into the window's frame.
#pragma once

#include "platform/core/backend.h"
#include "platform/media/movie.h"
#include "platform/ui/controls.h"

namespace pf {

// Scales the whole movie frame into `dst` (nearest neighbour, as blitScaled scales a picture: column x shows
// frame column floor((x - dst.x) * width / dst.w), and the same for rows), inside `clip`. Every pixel drawn is
// opaque. Where the sizes are equal it is a copy of each row.
void drawMovieFrame(Framebuffer& fb, const Rect& clip, const MovieFrame& frame, const Rect& dst);

}  // namespace pf
