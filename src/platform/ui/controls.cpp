#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/blit.h"
#include "platform/ui/movie_draw.h"
#include "platform/ui/window.h"

namespace pf {

// -- Control ------------------------------------------------------------------------------------------------------

Control::Control(Window& win, Kind kind, std::string name, int32_t index)
    : win_(win), kind_(kind), name_(std::move(name)), index_(index) {}

void Control::setRect(int left, int top, int width, int height) {
  Rect r{left, top, width, height};
  if (r == rect_) return;
  // Where it was and where it is now.
  invalidate();
  rect_ = r;
  invalidate();
}

void Control::Visible(bool v) {
  if (visible_ == v) return;
  // What it covered, or what it covers now (the window also notices children that appear or go with it).
  invalidate();
  visible_ = v;
  invalidate();
}

bool Control::shown() const {
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  if (page_ >= 0) {
    PagePanel* panel = win_.pagePanel();
    if (!panel || panel->Value() != page_ || !panel->Visible()) return false;
  }
  return true;
}

void Control::invalidate() {
  if (shown()) win_.invalidate(rect_);
}

// -- Canvas -------------------------------------------------------------------------------------------------------

Canvas::Canvas(Window& win, std::string name, int32_t index) : Control(win, Kind::Canvas, std::move(name), index) {}

void Canvas::Backdrop(PicturePtr pic) {
  backdrop_ = std::move(pic);
  clearLayer();
  if (onPaint) {
    EventLoop::get().post([this] { raisePaint(); });
  }
  invalidate();
}

void Canvas::ensureLayer() {
  int w = std::max(1, Width()), h = std::max(1, Height());
  if (!layer_ || layer_->Width() != w || layer_->Height() != h) {
    layer_ = std::make_unique<Picture>(w, h, 32, kTransparent);
  }
}

void Canvas::clearLayer() {
  if (layer_) {
    layer_->clear(kTransparent);
  }
}

Graphics& Canvas::graphics() {
  ensureLayer();
  invalidate();
  return layer_->graphics();
}

void Canvas::raisePaint() {
  if (!onPaint) return;
  ensureLayer();
  onPaint(*this, layer_->graphics());
  invalidate();
}

void Canvas::Refresh(bool /*eraseBackground*/) {
  clearLayer();
  raisePaint();
  invalidate();
}

void Canvas::repaintForPageShown() {
  clearLayer();
  if (onPaint) {
    EventLoop::get().post([this] { raisePaint(); });
  }
}

uint64_t Canvas::contentSignature() const {
  uint64_t sig = reinterpret_cast<uintptr_t>(backdrop_.get());
  if (backdrop_) sig = sig * 1099511628211ull + backdrop_->version();
  if (layer_) sig = sig * 1099511628211ull + layer_->version() + 1;
  return sig;
}

void Canvas::draw(Framebuffer& fb, const Rect& clip) {
  if (backdrop_) blitPicture(fb, clip, *backdrop_, Left(), Top());
  if (layer_) blitPicture(fb, clip, *layer_, Left(), Top());
}

// -- StaticText ---------------------------------------------------------------------------------------------------

StaticText::StaticText(Window& win, std::string name, int32_t index)
    : Control(win, Kind::StaticText, std::move(name), index) {}

void StaticText::Text(std::string t) {
  text_ = std::move(t);
  invalidate();
}
void StaticText::TextSize(int s) {
  style_.size = s;
  invalidate();
}
void StaticText::TextColor(Color c) {
  style_.color = c;
  invalidate();
}
void StaticText::TextAlign(int a) {
  style_.align = a;
  invalidate();
}
void StaticText::TextFont(std::string f) {
  style_.font = std::move(f);
  invalidate();
}
void StaticText::Multiline(bool m) {
  style_.multiline = m;
  invalidate();
}
void StaticText::setStyle(const TextStyle& s) {
  style_ = s;
  invalidate();
}

void StaticText::draw(Framebuffer& fb, const Rect& clip) {
  if (text_.empty() || Width() <= 0 || Height() <= 0) return;
  PicturePtr pic = renderText(text_, style_, Width(), Height());
  if (pic) blitPicture(fb, clip, *pic, Left(), Top());
}

// -- PagePanel ----------------------------------------------------------------------------------------------------

PagePanel::PagePanel(Window& win, std::string name, int pageCount)
    : Control(win, Kind::PagePanel, std::move(name), kNoIndex), count_(pageCount) {}

void PagePanel::Value(int v) {
  if (v == value_) return;
  value_ = v;
  win_.pageShown(v);
}

// -- MoviePlayer --------------------------------------------------------------------------------------------------

MoviePlayer::MoviePlayer(Window& win, std::string name, int32_t index)
    : Control(win, Kind::MoviePlayer, std::move(name), index) {
  visible_ = false;
}

MoviePlayer::~MoviePlayer() {
  if (timer_) EventLoop::get().cancelTimer(timer_);
  if (session_) session_->stop();
}

void MoviePlayer::Movie(MoviePtr m) {
  endPlay(false);
  session_.reset();
  movie_ = std::move(m);
  shown_.reset();
  invalidate();
}

void MoviePlayer::Border(bool b) {
  border_ = b;
  invalidate();
}

void MoviePlayer::Play() {
  if (!movie_) return;
  // A Play while a play runs starts over; the one Stop that follows ends both.
  endPlay(false);
  ++playSerial_;
  // The same movie again (a Stop handler that loops it, or a Play while it plays): the open decoder starts over,
  // with the same pictures and sound as a new one.
  if (session_ && !session_->restart()) session_.reset();
  if (!session_) session_ = movie_->start();
  if (!session_) {
    uint64_t serial = playSerial_;
    EventLoop::get().post([this, serial] {
      if (serial == playSerial_ && onStop) onStop(*this);
    });
    return;
  }
  playing_ = true;
  session_->startAudio();
  startMs_ = EventLoop::get().now();
  videoDone_ = false;
  scheduleNextFrame();
}

void MoviePlayer::scheduleNextFrame() {
  auto& loop = EventLoop::get();
  int64_t t = session_->nextFrameMs();
  if (t == MovieSession::kFrameNotRead) {
    // The reader is behind (a slow disc): look again shortly; the frame is shown late, or passed over for a later
    // one if its time has gone by then.
    timer_ = loop.addTimer(loop.now() + kReadPollMs, [this] {
      timer_ = 0;
      if (playing_) scheduleNextFrame();
    });
    return;
  }
  if (t < 0) {
    videoDone_ = true;
    // The picture ends when the last frame's time is over, not when it is shown.
    int64_t end = std::max(loop.now(), startMs_ + movie_->durationMs());
    timer_ = loop.addTimer(end, [this] {
      timer_ = 0;
      checkEnd();
    });
    return;
  }
  timer_ = loop.addTimer(startMs_ + t, [this, t] {
    timer_ = 0;
    onFrameTimer();
    (void)t;
  });
}

void MoviePlayer::onFrameTimer() {
  if (!playing_) return;
  int64_t t = EventLoop::get().now() - startMs_;
  if (!session_->advanceTo(t)) {
    endPlay(true);
    return;
  }
  // The session decodes straight into the frame shown: from its first picture on, that frame is the one drawn.
  if (std::shared_ptr<const MovieFrame> f = session_->frame()) {
    shown_ = std::move(f);
    invalidate();
  }
  scheduleNextFrame();
}

void MoviePlayer::checkEnd() {
  if (!playing_) return;
  if (session_->audioDone()) {
    endPlay(true);
    return;
  }
  // The sound still plays (an audio device runs a little behind): look again shortly.
  auto& loop = EventLoop::get();
  timer_ = loop.addTimer(loop.now() + 5, [this] {
    timer_ = 0;
    checkEnd();
  });
}

void MoviePlayer::endPlay(bool raise) {
  if (timer_) {
    EventLoop::get().cancelTimer(timer_);
    timer_ = 0;
  }
  if (!playing_) return;
  playing_ = false;
  session_->stop();
  if (raise) {
    uint64_t serial = playSerial_;
    EventLoop::get().post([this, serial] {
      if (serial == playSerial_ && onStop) onStop(*this);
      // Not played again by its handler: the decoder goes.
      if (!playing_) session_.reset();
    });
  }
}

void MoviePlayer::Stop() { endPlay(true); }

void MoviePlayer::Close() {
  endPlay(false);
  session_.reset();
  movie_.reset();
  shown_.reset();
  invalidate();
}

void MoviePlayer::draw(Framebuffer& fb, const Rect& clip) {
  if (shown_) drawMovieFrame(fb, clip, *shown_, rect_);
  if (border_) frameRect(fb, clip, rect_, 0xFF000000u);
}

}  // namespace pf
