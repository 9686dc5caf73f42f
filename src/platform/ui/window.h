// The one window: its controls, layering and hit-testing, the pointer, and the composed frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/event_loop.h"
#include "platform/ui/controls.h"

namespace pf {

enum class Cursor { Standard, Invisible };

// `System.Cursors`.
struct System {
  struct Cursors {
    static constexpr Cursor StandardPointer = Cursor::Standard;
    static constexpr Cursor InvisibleCursor = Cursor::Invisible;
  };
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& Title() const { return title_; }
  void Title(std::string t);
  static constexpr int Width = 640, Height = 480;

  // Controls in creation order; a control created later lies above the ones before it.
  template <class T, class... A>
  T& add(A&&... args) {
    auto c = std::make_unique<T>(*this, std::forward<A>(args)...);
    T& ref = *c;
    adopt(std::move(c));
    return ref;
  }
  void adopt(std::unique_ptr<Control> c);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  Control* find(const std::string& name) const;
  Control* find(const std::string& name, int32_t index) const;
  PagePanel* pagePanel() const { return panel_; }

  Cursor MouseCursor() const { return cursor_; }
  void MouseCursor(Cursor c);

  // Window events.
  std::function<void()> onOpen;
  std::function<void(int, int)> onMouseMove;

  // Input from the backend.
  void mouseDown(int x, int y);
  void mouseMove(int x, int y);
  // The control that a click at (x, y) would reach, or nullptr.
  Control* hitTest(int x, int y) const;

  // Raises Open.
  void open();

  // Composition.
  void invalidate() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // Draws the shown page into the frame buffer.
  void compose(Framebuffer& fb);
  // Composes and presents if something changed.
  void present();
  const Framebuffer& framebuffer() const { return fb_; }

  // Called by the page panel when its value changes.
  void pageShown(int page);

  // The screen the window shows on (set by attachWindow); nullptr while it has none.
  Backend* screen() const { return screen_; }
  void screen(Backend* s) { screen_ = s; }

 private:
  std::string title_ = "Untitled";
  std::vector<std::unique_ptr<Control>> controls_;
  std::multimap<std::string, Control*> byName_;
  PagePanel* panel_ = nullptr;
  Backend* screen_ = nullptr;
  Cursor cursor_ = Cursor::Standard;
  bool dirty_ = true;
  uint64_t lastSignature_ = 0;
  Framebuffer fb_;
};

// Connects a window to the event loop and to its screen: input goes to it, each turn presents its frame on
// `screen`, and its title and pointer go there too.
void attachWindow(Window& w, Backend& screen);

}  // namespace pf
