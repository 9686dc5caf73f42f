// Drawing pictures into the window's frame.
#pragma once

#include "platform/core/backend.h"
#include "platform/media/picture.h"
#include "platform/ui/controls.h"

namespace pf {

// Copies the picture's drawn pixels (alpha not 0) with its top left corner at (x, y), inside `clip`.
void blitPicture(Framebuffer& fb, const Rect& clip, const Picture& pic, int x, int y);
// Scales the whole picture into `dst` (nearest neighbour), inside `clip`.
void blitScaled(Framebuffer& fb, const Rect& clip, const Picture& pic, const Rect& dst);
// A one-pixel frame just inside `r`.
void frameRect(Framebuffer& fb, const Rect& clip, const Rect& r, uint32_t color);

}  // namespace pf
