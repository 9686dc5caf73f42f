// The vertical barn-door wipe between two pictures.
#include "platform/media/transition.h"

#include <algorithm>
#include <utility>

namespace pf {

namespace {
constexpr int kVerticalBarnDoor = 21;
}  // namespace

SMPTEEffect GetQTSMPTEEffect(int code) { return SMPTEEffect{code == kVerticalBarnDoor ? code : 0}; }

QTEffectSequence::QTEffectSequence(SMPTEEffect effect, PicturePtr start, PicturePtr end, int frames)
    : effect_(effect), start_(std::move(start)), end_(std::move(end)), frames_(frames) {}

PicturePtr QTEffectSequence::Image() const {
  if (!start_ || !end_) return nullptr;
  const int w = start_->Width(), h = start_->Height();
  if (w <= 0 || h <= 0) return nullptr;
  auto out = std::make_shared<Picture>(w, h, 32, kTransparent);
  // Starting from a full copy of the start picture means every pixel outside the band, and the
  // whole frame for an unknown effect or a zero band, already shows the start picture.
  std::copy(start_->pixels(), start_->pixels() + size_t(w) * size_t(h), out->pixels());
  if (effect_.code != kVerticalBarnDoor) return out;

  int64_t band = w;
  if (frames_ > 0) {
    const int64_t f = std::clamp<int64_t>(Frame, 0, frames_);
    // Worked: w = 100, frames = 8, Frame = 3 gives (600 + 8) / 16 = 38, the rounding of 37.5;
    // Frame = 8 gives 1608 / 16 = 100, the full width.
    band = (2 * int64_t(w) * f + frames_) / (2 * int64_t(frames_));  // round(w * f / frames), halves up
  }
  if (band <= 0) return out;
  const int left = int((w - band) / 2);

  if (end_->Width() == w && end_->Height() == h) {
    for (int y = 0; y < h; ++y) {
      const uint32_t* s = end_->pixels() + size_t(y) * w + left;
      std::copy(s, s + band, out->pixels() + size_t(y) * w + left);
    }
  } else if (end_->Width() > 0 && end_->Height() > 0) {
    // Another size: the end picture is stretched over the start picture's area, nearest neighbour.
    const int64_t ew = end_->Width(), eh = end_->Height();
    for (int y = 0; y < h; ++y) {
      // Rows and columns map by flooring y * eh / h and x * ew / w, which stays below eh and ew;
      // with h = 100 and eh = 50, row 99 reads end row 49.
      const int64_t sy = int64_t(y) * eh / h;
      for (int64_t x = left; x < left + band; ++x) {
        out->pixels()[size_t(y) * w + size_t(x)] = end_->pixel(int(x * ew / w), int(sy));
      }
    }
  }
  out->touch();
  return out;
}

}  // namespace pf
