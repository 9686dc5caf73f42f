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
#include "platform/ui/damage.h"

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

  // Composition. Each frame draws again only what changed: the rectangles of controls whose content changed
  // (they call invalidate), and of controls that appeared, disappeared or moved, or whose pictures were drawn into
  // behind the window's back (found by their content signature when the frame is made).
  // Asks for the whole window to be drawn again.
  void invalidate() { damage_.addAll(); }
  // Asks for the pixels inside `r` to be drawn again.
  void invalidate(const Rect& r) { damage_.add(r); }
  bool dirty() const { return !damage_.empty(); }
  // What the next frame draws again, as known so far.
  const DamageRegion& damage() const { return damage_; }
  // Draws the shown page into the frame buffer, whole or only inside `area` (the pixels outside are left alone).
  void compose(Framebuffer& fb);
  void compose(Framebuffer& fb, const Rect& area);
  // Draws again what changed and presents it, if anything did.
  void present();
  const Framebuffer& framebuffer() const { return fb_; }

  // A debug check: after each frame drawn in part, the whole window is composed again into a second buffer and
  // must equal the frame (and what the screen shows, where the screen keeps it), else `onDamageMismatch` is
  // called with the first pixel that differs. On when the environment variable TALVORE_CHECK_DAMAGE is set (and
  // not "0") as the window is made.
  void checkDamage(bool on) { checkDamage_ = on; }
  bool checkingDamage() const { return checkDamage_; }
  // Called with the pixel's place, what the frame (or the screen) has and what a whole composition makes. By
  // default it reports them on stderr and aborts.
  std::function<void(int x, int y, uint32_t shown, uint32_t composed)> onDamageMismatch;

  // Called by the page panel when its value changes.
  void pageShown(int page);

  // The screen the window shows on (set by attachWindow); nullptr while it has none.
  Backend* screen() const { return screen_; }
  void screen(Backend* s) {
    screen_ = s;
    damage_.addAll();
  }

 private:
  std::string title_ = "Untitled";
  std::vector<std::unique_ptr<Control>> controls_;
  std::multimap<std::string, Control*> byName_;
  PagePanel* panel_ = nullptr;
  Backend* screen_ = nullptr;
  // What each control (in creation order) looked like in the frame presented last.
  struct Drawn {
    bool shown = false;
    Rect rect;
    uint64_t signature = 0;
  };
  // Damages what changed since the last frame without the control saying so.
  void noteChanges();
  void verifyFrame();

  Cursor cursor_ = Cursor::Standard;
  std::vector<Drawn> drawn_;
  DamageRegion damage_;
  bool checkDamage_ = false;
  Framebuffer fb_;
};

// Connects a window to the event loop and to its screen: input goes to it, each turn presents its frame on
// `screen`, and its title and pointer go there too.
void attachWindow(Window& w, Backend& screen);

}  // namespace pf
