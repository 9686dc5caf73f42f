#include "platform/ui/window.h"

#include <algorithm>

namespace pf {

Window::Window() = default;

Window::~Window() {
  auto& loop = EventLoop::get();
  if (loop.afterTurn) loop.afterTurn = nullptr;
  if (loop.inputHandler) loop.inputHandler = nullptr;
}

void Window::Title(std::string t) {
  title_ = std::move(t);
  if (screen_) screen_->setTitle(title_);
}

void Window::adopt(std::unique_ptr<Control> c) {
  if (c->kind() == Control::Kind::PagePanel && !panel_) panel_ = static_cast<PagePanel*>(c.get());
  byName_.emplace(c->Name(), c.get());
  controls_.push_back(std::move(c));
  dirty_ = true;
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
  dirty_ = true;
}

void Window::compose(Framebuffer& fb) {
  std::fill(fb.pixels.begin(), fb.pixels.end(), 0xFFFFFFFFu);
  for (auto& up : controls_) {
    Control* c = up.get();
    if (c->kind() == Control::Kind::PagePanel || !c->shown()) continue;
    // A control is clipped to its own rectangle only, as clicks find it there too (a child may stand a pixel
    // outside its parent).
    Rect clip = c->rect();
    if (clip.empty()) continue;
    c->draw(fb, clip);
  }
}

void Window::present() {
  // Pictures can be drawn into after a control took them: fold what each shown control shows into one signature.
  uint64_t sig = 1469598103934665603ull;
  for (auto& up : controls_) {
    if (!up->shown()) continue;
    sig = (sig ^ up->contentSignature()) * 1099511628211ull;
  }
  if (!dirty_ && sig == lastSignature_) return;
  lastSignature_ = sig;
  dirty_ = false;
  compose(fb_);
  if (screen_) screen_->present(fb_);
}

void attachWindow(Window& w, Backend& screen) {
  auto& loop = EventLoop::get();
  w.screen(&screen);
  loop.inputHandler = [&w](const InputEvent& ev) {
    if (ev.type == InputEvent::Type::MouseDown) w.mouseDown(ev.x, ev.y);
    if (ev.type == InputEvent::Type::MouseMove) w.mouseMove(ev.x, ev.y);
  };
  loop.afterTurn = [&w] { w.present(); };
  screen.setTitle(w.Title());
  screen.setCursorVisible(w.MouseCursor() == Cursor::Standard);
}

}  // namespace pf
