// Pictures and their drawing context: clipped, nearest-neighbour drawing into 0xAARRGGBB pixels.
#include "platform/media/picture.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <atomic>

namespace pf {

namespace {

// Keeps the top 5 bits of an 8-bit channel and repeats them into the low 3 bits.
constexpr uint32_t to5Bits(uint32_t c) {
  c >>= 3;
  return (c << 3) | (c >> 2);
}

constexpr bool isTransparent(uint32_t v) { return (v >> 24) == 0; }

// The half-open span [lo, hi) of `start .. start + length` that lies inside [0, limit). Empty when lo >= hi.
struct Span {
  int64_t lo, hi;
};
Span clipSpan(int64_t start, int64_t length, int64_t limit) {
  return Span{std::max<int64_t>(start, 0), std::min<int64_t>(start + length, limit)};
}

}  // namespace

// ---- Picture ----

// ---- Pixel memory
//
// The pixels of a very large picture (over 4 MiB: more than a whole window's worth, so never one a page shows
// every day) are mapped from the system on their own, so that they go back to it the moment the picture dies:
// from the heap, a freed picture would stay resident in a hole until the heap shrinks past it. Pictures of
// ordinary size come from the heap: a mapping of their own costs a page fault for every 4 KiB each time one is
// made, and the course makes and drops them all day (cut-outs, drawing layers, backdrops opened again).
// Sanitizer builds take them from the heap, where every overrun is caught.

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedPixelBytes = SIZE_MAX;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kMappedPixelBytes = SIZE_MAX;
#else
constexpr size_t kMappedPixelBytes = size_t(4) << 20;
#endif
#else
constexpr size_t kMappedPixelBytes = size_t(4) << 20;
#endif

Picture::Pixels Picture::allocate(size_t n) {
  const size_t bytes = n * sizeof(uint32_t);
  if (bytes < kMappedPixelBytes) return Pixels(new uint32_t[n], FreePixels{0});
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return Pixels(static_cast<uint32_t*>(p), FreePixels{bytes});
}

void Picture::FreePixels::operator()(uint32_t* p) const {
  if (bytes == 0)
    delete[] p;
  else
    ::munmap(p, bytes);
}

// ---- What pictures hold, for the memory figures

namespace figures {
std::atomic<int64_t> picturePixelBytes{0};
std::atomic<int64_t> pictureFileBytes{0};
}  // namespace figures

int64_t picturePixelBytes() { return figures::picturePixelBytes.load(std::memory_order_relaxed); }
int64_t pictureFileBytes() { return figures::pictureFileBytes.load(std::memory_order_relaxed); }

void Picture::recount() const {
  const int64_t pixels = px_ ? int64_t(count() * sizeof(uint32_t)) : 0;
  const int64_t file = source_ ? int64_t(source_->size()) : 0;
  figures::picturePixelBytes.fetch_add(pixels - countedPixels_, std::memory_order_relaxed);
  figures::pictureFileBytes.fetch_add(file - countedFile_, std::memory_order_relaxed);
  countedPixels_ = pixels;
  countedFile_ = file;
}

Picture::~Picture() {
  figures::picturePixelBytes.fetch_sub(countedPixels_, std::memory_order_relaxed);
  figures::pictureFileBytes.fetch_sub(countedFile_, std::memory_order_relaxed);
}

Picture::Picture(int w, int h, int depth, uint32_t fill) : Picture(w, h, depth, Unfilled{}) {
  std::fill_n(px_.get(), count(), reduce(fill));
}

Picture::Picture(int w, int h, int depth, Unfilled)
    : w_(w > 0 && h > 0 ? w : 0),
      h_(w > 0 && h > 0 ? h : 0),
      depth_(depth),
      px_(allocate(count())),
      g_(*this) {
  recount();
}

Picture::Picture(int w, int h, Decoder decode, Source source)
    : w_(w > 0 && h > 0 ? w : 0),
      h_(w > 0 && h > 0 ? h : 0),
      depth_(32),
      decode_(decode),
      source_(std::move(source)),
      g_(*this) {
  recount();
}

void Picture::decodeNow() const {
  // Taken out first: the decoder writes through pixels(), which must find nothing left to decode.
  const Decoder decode = decode_;
  const Source source = std::move(source_);
  decode_ = nullptr;
  source_ = {};
  px_ = allocate(count());
  recount();
  decode(*source, const_cast<Picture&>(*this));
}

Picture::Picture(const Picture& other)
    : w_(other.w_),
      h_(other.h_),
      depth_(other.depth_),
      px_(allocate(count())),
      g_(*this) {
  std::copy_n(other.pixels(), count(), px_.get());
  g_.ForeColor = other.g_.ForeColor;
  recount();
}

Picture& Picture::operator=(const Picture& other) {
  if (this != &other) {
    auto px = allocate(other.count());
    std::copy_n(other.pixels(), other.count(), px.get());
    w_ = other.w_;
    h_ = other.h_;
    depth_ = other.depth_;
    px_ = std::move(px);
    decode_ = nullptr;
    source_ = {};
    recount();
    touch();
  }
  return *this;
}

void Picture::setPixel(int x, int y, uint32_t v) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  pixels()[size_t(y) * w_ + x] = reduce(v);
  touch();
}

uint32_t Picture::reduce(uint32_t v) const {
  if (depth_ != 16) return v;
  const uint32_t r = to5Bits((v >> 16) & 0xFF), g = to5Bits((v >> 8) & 0xFF), b = to5Bits(v & 0xFF);
  return (v & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

void Picture::clear(uint32_t v) {
  if (decode_) {
    // Every pixel is about to be written: nothing to decode.
    decode_ = nullptr;
    source_ = {};
    px_ = allocate(count());
    recount();
  }
  std::fill_n(px_.get(), count(), reduce(v));
  touch();
}

// ---- Graphics ----

Graphics::Graphics(Picture& target) : target_(&target) {}

int Graphics::Width() const { return target_->Width(); }
int Graphics::Height() const { return target_->Height(); }

void Graphics::DrawPicture(const Picture* pic, int x, int y) {
  if (!pic) return;
  DrawPicture(pic, x, y, pic->Width(), pic->Height(), 0, 0, pic->Width(), pic->Height());
}

void Graphics::DrawPicture(const Picture* pic, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  if (!pic || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  Picture& dst = *target_;
  const Span cols = clipSpan(x, w, dst.Width());
  const Span rows = clipSpan(y, h, dst.Height());
  if (cols.lo >= cols.hi || rows.lo >= rows.hi) return;

  // Drawing a picture into itself reads from a snapshot, so that scaled rows never read what was just written.
  std::vector<uint32_t> snapshot;
  const uint32_t* src = pic->pixels();
  if (pic == &dst) {
    snapshot.assign(src, src + size_t(pic->Width()) * size_t(pic->Height()));
    src = snapshot.data();
  }
  const int64_t srcW = pic->Width(), srcH = pic->Height();
  const size_t dstW = size_t(dst.Width());
  uint32_t* out = dst.pixels();

  auto put = [&](uint32_t* d, uint32_t v) {
    if (!isTransparent(v)) *d = dst.reduce(v | 0xFF000000u);
  };

  if (w == sw && h == sh) {
    // One to one: the source span is the destination span shifted, clipped to the source as well.
    const int64_t shiftX = int64_t(sx) - x, shiftY = int64_t(sy) - y;
    const int64_t c0 = std::max(cols.lo, -shiftX), c1 = std::min(cols.hi, srcW - shiftX);
    const int64_t r0 = std::max(rows.lo, -shiftY), r1 = std::min(rows.hi, srcH - shiftY);
    if (c0 < c1 && r0 < r1) {
      for (int64_t r = r0; r < r1; ++r) {
        const uint32_t* s = src + size_t(r + shiftY) * size_t(srcW) + size_t(c0 + shiftX);
        uint32_t* d = out + size_t(r) * dstW + size_t(c0);
        for (int64_t c = c0; c < c1; ++c) put(d++, *s++);
      }
    }
    dst.touch();
    return;
  }

  // Scaled: map each visible destination column and row to its source column and row once (-1 when it falls
  // outside the source picture). Products stay below 2^62, so 64 bits never overflow.
  auto mapAxis = [](Span span, int64_t start, int64_t length, int64_t srcStart, int64_t srcLength, int64_t limit) {
    std::vector<int64_t> map(size_t(span.hi - span.lo));
    for (int64_t d = span.lo; d < span.hi; ++d) {
      const int64_t s = srcStart + (d - start) * srcLength / length;
      map[size_t(d - span.lo)] = (s >= 0 && s < limit) ? s : -1;
    }
    return map;
  };
  const std::vector<int64_t> colMap = mapAxis(cols, x, w, sx, sw, srcW);
  const std::vector<int64_t> rowMap = mapAxis(rows, y, h, sy, sh, srcH);

  for (int64_t r = rows.lo; r < rows.hi; ++r) {
    const int64_t sr = rowMap[size_t(r - rows.lo)];
    if (sr < 0) continue;
    const uint32_t* s = src + size_t(sr) * size_t(srcW);
    uint32_t* d = out + size_t(r) * dstW;
    for (int64_t c = cols.lo; c < cols.hi; ++c) {
      const int64_t sc = colMap[size_t(c - cols.lo)];
      if (sc >= 0) put(d + c, s[sc]);
    }
  }
  dst.touch();
}

void Graphics::FillRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  Picture& dst = *target_;
  const Span cols = clipSpan(x, w, dst.Width());
  const Span rows = clipSpan(y, h, dst.Height());
  if (cols.lo >= cols.hi || rows.lo >= rows.hi) return;
  const uint32_t v = dst.reduce(argb(ForeColor));
  for (int64_t r = rows.lo; r < rows.hi; ++r) {
    uint32_t* d = dst.pixels() + size_t(r) * size_t(dst.Width());
    std::fill(d + cols.lo, d + cols.hi, v);
  }
  dst.touch();
}

// ---- Free functions ----

PicturePtr NewPicture(int w, int h, int depth) {
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return nullptr;
  try {
    return std::make_shared<Picture>(w, h, depth);
  } catch (...) {
    return nullptr;
  }
}

int ScreenDepth() { return 32; }

}  // namespace pf
