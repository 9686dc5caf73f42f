// The picture transition: a SMPTE wipe rendered frame by frame between two pictures.
#pragma once

#include "platform/media/picture.h"

namespace pf {

// A transition effect. Only wipe 21, the vertical barn door, is known: the end picture appears as a
// full-height band centred on the middle that widens evenly to both edges, hard-edged.
struct SMPTEEffect {
  int code = 0;
};
// nil-like (code 0) for an unknown wipe code.
SMPTEEffect GetQTSMPTEEffect(int code);

class QTEffectSequence {
 public:
  // A sequence of `frames` frames from `start` to `end`. Frame 0 is the start picture; frame `frames` the end.
  QTEffectSequence(SMPTEEffect effect, PicturePtr start, PicturePtr end, int frames);

  int Frame = 0;
  // The current frame as a picture of the start picture's size (a new picture of depth 32 at each call): the
  // start picture with a full-height band of the end picture. The band is round(W * Frame / frames) pixels wide
  // (halves round up) and starts at column (W - band) / 2 rounded down, so an odd pixel left over goes to the
  // right side. Frame is clamped to 0..frames; with frames <= 0 the sequence is already at its end picture. An
  // end picture of another size is scaled to the start picture's size. An unknown effect gives a copy of the
  // start picture; a nil start or end picture gives nil.
  PicturePtr Image() const;

 private:
  SMPTEEffect effect_;
  PicturePtr start_, end_;
  int frames_;
};

}  // namespace pf
