/*
 * Keeps a millisecond clock that moves only through advanceTo, hands queued input to wait, and
 * copies presented damage into a framebuffer that serves as the screenshot. Moving the clock skips
 * the mixer by the matching number of sample frames, so sounds end on virtual time. writePng saves
 * a framebuffer as an 8-bit RGB PNG.
 */
#include "platform/backend/headless/headless_backend.h"

#include <png.h>

#include <cstdio>
#include <vector>
#include <algorithm>

#include "platform/files/media_read.h"
#include "platform/media/sound.h"

namespace pf {

namespace {
// The mixer's sample position at a time on the clock.
int64_t framesAt(int64_t ms) { return ms * kMixRate / 1000; }
}  // namespace

// Headless, players wait for what their media readers read, so that every run is the same.
HeadlessBackend::HeadlessBackend() { setMediaReading(MediaReading::Waiting); }
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::advanceTo(int64_t t) {
  // The clock never moves backwards, and an equal time skips nothing. Both ends are converted, not
  // the difference, so rounding never builds up over many small steps.
  if (t <= now_) return;
  // Nobody hears the headless mixer: the sources only move on, exactly as far as they would have been mixed.
  Mixer::get().skip(size_t(framesAt(t) - framesAt(now_)));
  now_ = t;
}

bool HeadlessBackend::wait(int64_t deadlineMs, std::vector<InputEvent>& input) {
  // Queued input is returned first, all of it in one call, without moving the clock.
  if (!pending_.empty()) {
    while (!pending_.empty()) {
      input.push_back(pending_.front());
      pending_.pop_front();
    }
    return true;
  }
  // A negative deadline means none: with no input there is nothing to wait for, so false is
  // returned instead of blocking.
  if (deadlineMs < 0) return false;
  // Otherwise virtual time jumps straight to the deadline.
  advanceTo(deadlineMs);
  return true;
}

void HeadlessBackend::present(const Framebuffer& fb, std::span<const Rect> damage) {
  lastDamage_.assign(damage.begin(), damage.end());
  for (const Rect& d : damage) {
    // Damage is clipped to the frame and copied one row at a time, because rows are kWidth pixels
    // apart.
    const Rect r = d.intersect(Framebuffer::bounds());
    for (int y = r.y; y < r.y + r.h; ++y) {
      const size_t at = size_t(y) * Framebuffer::kWidth + size_t(r.x);
      std::copy_n(fb.pixels.begin() + std::ptrdiff_t(at), r.w, frame_.pixels.begin() + std::ptrdiff_t(at));
    }
  }
  ++presented_;
}

bool writePng(const Framebuffer& fb, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by a longjmp back here, which frees the structs, closes the file and
  // returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, Framebuffer::kWidth, Framebuffer::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(Framebuffer::kWidth) * 3);
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      // The top byte of each pixel is dropped, and the next three are written as red, green and
      // blue.
      uint32_t p = fb.at(x, y);
      row[size_t(x) * 3] = png_byte(p >> 16);
      row[size_t(x) * 3 + 1] = png_byte(p >> 8);
      row[size_t(x) * 3 + 2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose flushes buffered data, so its result decides success.
  bool ok = std::fclose(f) == 0;
  return ok;
}

}  // namespace pf
