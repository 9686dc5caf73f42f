/*
 * Keeps the window's controls in creation order, sends pointer input to the topmost shown control
 * that takes clicks, and draws each frame only where something changed. Each event-loop turn,
 * present compares every control's shown state, rectangle and content signature with the record in
 * drawn_, adds the differences to the damage, paints those rectangles white, lets each control
 * draw over them, and hands them to the screen. adopt grows controls_ and drawn_ together, so
 * their indices always match. An optional check composes the whole window again and compares the
 * two pixel by pixel.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pf {

Window::Window() {
  const char* check = std::getenv("TALVORE_CHECK_DAMAGE");
  // Any non-empty value other than "0" turns the check on, "false" included.
  checkDamage_ = check && *check && std::strcmp(check, "0") != 0;
  // The first frame has nothing earlier to compare against, so all of it is drawn.
  damage_.addAll();
}

Window::~Window() {
  auto& loop = EventLoop::get();
  // These callbacks from attachWindow hold this window by reference, so they are cleared before it
  // goes away.
  if (loop.afterTurn) loop.afterTurn = nullptr;
  if (loop.inputHandler) loop.inputHandler = nullptr;
}

void Window::Title(std::string t) {
  title_ = std::move(t);
  if (screen_) screen_->setTitle(title_);
}

void Window::adopt(std::unique_ptr<Control> c) {
  // Only the first page panel added becomes the window's panel.
  if (c->kind() == Control::Kind::PagePanel && !panel_) panel_ = static_cast<PagePanel*>(c.get());
  // Controls sharing a name are all kept in the multimap; find by name alone returns one of them.
  byName_.emplace(c->Name(), c.get());
  controls_.push_back(std::move(c));
  // The new control starts as not shown, so noteChanges damages its rectangle at the first frame
  // in which it shows.
  drawn_.emplace_back();
}

Control* Window::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

Control* Window::find(const std::string& name, int32_t index) const {
  auto [lo, hi] = byName_.equal_range(name);
  for (auto it = lo; it != hi; ++it) {
    if (it->second->Index() == index) return it->second;
  }
  return nullptr;
}

void Window::MouseCursor(Cursor c) {
  cursor_ = c;
  if (screen_) screen_->setCursorVisible(c == Cursor::Standard);
}

Control* Window::hitTest(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
  // Walks from the last created control to the first, so the topmost control under the point wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control* c = it->get();
    // Movie players and the page panel itself take no clicks; what lies beneath them does.
    if (c->kind() == Control::Kind::MoviePlayer || c->kind() == Control::Kind::PagePanel) continue;
    if (!c->rect().contains(x, y) || !c->shown()) continue;
    return c;
  }
  return nullptr;
}

void Window::mouseDown(int x, int y) {
  Control* c = hitTest(x, y);
  // A disabled control still takes the click, so the controls beneath it never get it.
  if (!c || !c->Enabled() || !c->onMouseDown) return;
  c->onMouseDown(*c, x, y);
}

void Window::mouseMove(int x, int y) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  if (onMouseMove) onMouseMove(x, y);
}

void Window::open() {
  if (onOpen) onOpen();
}

void Window::pageShown(int page) {
  for (auto& c : controls_) {
    if (c->page() == page && c->kind() == Control::Kind::Canvas) static_cast<Canvas*>(c.get())->repaintForPageShown();
  }
  damage_.addAll();
}

void Window::compose(Framebuffer& fb) { compose(fb, Framebuffer::bounds()); }

void Window::compose(Framebuffer& fb, const Rect& area) {
  // Clamping to the frame buffer keeps the row pointers below inside the pixel array.
  const Rect a = area.intersect(Framebuffer::bounds());
  if (a.empty()) return;
  for (int y = a.y; y < a.y + a.h; ++y) {
    uint32_t* row = fb.pixels.data() + size_t(y) * Framebuffer::kWidth + a.x;
    std::fill(row, row + a.w, 0xFFFFFFFFu);
  }
  for (auto& up : controls_) {
    Control* c = up.get();
    if (c->kind() == Control::Kind::PagePanel || !c->shown()) continue;
    // A control is clipped to its own rectangle only, as clicks find it there too (a child may stand a pixel
    // outside its parent).
    Rect clip = c->rect().intersect(a);
    if (clip.empty()) continue;
    c->draw(fb, clip);
  }
}

void Window::noteChanges() {
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control* c = controls_[i].get();
    Drawn& was = drawn_[i];
    Drawn now;
    if (c->kind() != Control::Kind::PagePanel && c->shown()) {
      now.shown = true;
      now.rect = c->rect();
      // Pictures can be drawn into after a control took them.
      now.signature = c->contentSignature();
    }
    // A control that moves from (0, 0, 10, 10) to (5, 0, 10, 10) damages both rectangles: the old
    // one to uncover what it hid, the new one to draw it there.
    if (now.shown != was.shown || now.rect != was.rect) {
      if (was.shown) damage_.add(was.rect);
      if (now.shown) damage_.add(now.rect);
    } else if (now.shown && now.signature != was.signature) {
      damage_.add(now.rect);
    }
    was = now;
  }
}

void Window::present() {
  noteChanges();
  if (screen_ && screen_->fullFrameWanted()) damage_.addAll();
  if (damage_.empty()) return;
  if (damage_.full()) {
    compose(fb_);
  } else {
    for (const Rect& r : damage_.rects()) compose(fb_, r);
  }
  if (screen_) screen_->present(fb_, damage_.rects());
  if (checkDamage_) verifyFrame();
  // Cleared only after verifyFrame, whose report lists the rectangles that were redrawn.
  damage_.clear();
}

void Window::verifyFrame() {
  auto report = [this](const Framebuffer& shown, const Framebuffer& want, const char* where) {
    for (int y = 0; y < Framebuffer::kHeight; ++y) {
      for (int x = 0; x < Framebuffer::kWidth; ++x) {
        if (shown.at(x, y) == want.at(x, y)) continue;
        if (onDamageMismatch) {
          onDamageMismatch(x, y, shown.at(x, y), want.at(x, y));
          // With a handler set, only the first differing pixel is reported, and the screen is not
          // compared.
          return false;
        }
        std::fprintf(stderr, "damage check: %s has %08X at (%d, %d) where a whole composition makes %08X; redrawn:",
                     where, unsigned(shown.at(x, y)), x, y, unsigned(want.at(x, y)));
        for (const Rect& r : damage_.rects()) std::fprintf(stderr, " (%d, %d, %d, %d)", r.x, r.y, r.w, r.h);
        std::fprintf(stderr, "\n");
        std::abort();
      }
    }
    return true;
  };
  // A full frame is already a whole composition, so comparing it with one would prove nothing.
  if (!damage_.full()) {
    Framebuffer whole;
    compose(whole);
    if (!report(fb_, whole, "the frame")) return;
  }
  if (const Framebuffer* shown = screen_ ? screen_->shownFrame() : nullptr) report(*shown, fb_, "the screen");
}

void attachWindow(Window& w, Backend& screen) {
  auto& loop = EventLoop::get();
  w.screen(&screen);
  // The lambdas hold w by reference, so w must outlive the loop's use of them.
  loop.inputHandler = [&w](const InputEvent& ev) {
    if (ev.type == InputEvent::Type::MouseDown) w.mouseDown(ev.x, ev.y);
    if (ev.type == InputEvent::Type::MouseMove) w.mouseMove(ev.x, ev.y);
  };
  loop.afterTurn = [&w] { w.present(); };
  // Copies the title and pointer that were set before the window had a screen.
  screen.setTitle(w.Title());
  screen.setCursorVisible(w.MouseCursor() == Cursor::Standard);
}

}  // namespace pf
