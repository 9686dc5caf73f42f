// The controls of a window: picture areas (Canvas), labels (StaticText), the page panel and movie players.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/event_loop.h"
#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/ui/text_render.h"

namespace pf {

class Window;
struct Framebuffer;

constexpr int32_t kNoIndex = INT32_MIN;

class Control {
 public:
  enum class Kind { PagePanel, Canvas, StaticText, MoviePlayer };

  Control(Window& win, Kind kind, std::string name, int32_t index);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int32_t Index() const { return index_; }
  Window& window() const { return win_; }

  // Geometry in window coordinates.
  int Left() const { return rect_.x; }
  int Top() const { return rect_.y; }
  int Width() const { return rect_.w; }
  int Height() const { return rect_.h; }
  const Rect& rect() const { return rect_; }
  void setRect(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void Visible(bool v);
  bool Enabled() const { return enabled_; }
  void Enabled(bool v) { enabled_ = v; }

  // The page of the page panel this control lies on (-1 for a control on the window itself) and its parent.
  int page() const { return page_; }
  Control* parent() const { return parent_; }
  void place(Control* parent, int page) {
    parent_ = parent;
    page_ = page;
  }
  // Visible itself, every parent visible, and its page the one shown.
  bool shown() const;

  // `MouseDown(X, Y) As Boolean`, given the control that was clicked.
  std::function<bool(Control&, int, int)> onMouseDown;

  // Draws the control into the frame, clipped to `clip` (window coordinates).
  virtual void draw(Framebuffer& fb, const Rect& clip) = 0;
  // Asks for the control's rectangle to be drawn again in the next frame (if the control is shown).
  void invalidate();
  // Changes whenever what the control shows may have changed behind the window's back (a picture drawn into).
  virtual uint64_t contentSignature() const { return 0; }

 protected:
  Window& win_;
  Kind kind_;
  std::string name_;
  int32_t index_;
  Rect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  int page_ = -1;
  Control* parent_ = nullptr;
};

// `Canvas`: a picture area. Draws its backdrop, then what code drew on it through its Graphics.
class Canvas : public Control {
 public:
  Canvas(Window& win, std::string name, int32_t index);

  const PicturePtr& Backdrop() const { return backdrop_; }
  // Kept by identity: Backdrop() returns the very picture that was set. Setting it clears the drawing layer.
  void Backdrop(PicturePtr pic);

  // The drawing context of the canvas: what is drawn stays until the backdrop is set, the canvas is refreshed
  // or its page is shown again.
  Graphics& graphics();
  // Erases the drawing layer and raises Paint at once.
  void Refresh(bool eraseBackground = true);

  // `Paint(g)`.
  std::function<void(Canvas&, Graphics&)> onPaint;

  void draw(Framebuffer& fb, const Rect& clip) override;
  uint64_t contentSignature() const override;
  // Called by the window when the canvas's page is shown again.
  void repaintForPageShown();

 private:
  void ensureLayer();
  void clearLayer();
  void raisePaint();

  PicturePtr backdrop_;
  std::unique_ptr<Picture> layer_;
};

// `StaticText`: a label with a transparent background.
class StaticText : public Control {
 public:
  StaticText(Window& win, std::string name, int32_t index);

  // Read back exactly as set.
  const std::string& Text() const { return text_; }
  void Text(std::string t);
  int TextSize() const { return style_.size; }
  void TextSize(int s);
  Color TextColor() const { return style_.color; }
  void TextColor(Color c);
  int TextAlign() const { return style_.align; }
  void TextAlign(int a);
  const std::string& TextFont() const { return style_.font; }
  void TextFont(std::string f);
  bool Multiline() const { return style_.multiline; }
  void Multiline(bool m);
  void setStyle(const TextStyle& s);
  const TextStyle& style() const { return style_; }

  void draw(Framebuffer& fb, const Rect& clip) override;

 private:
  std::string text_;
  TextStyle style_;
};

// `PagePanel`: its Value selects the page shown.
class PagePanel : public Control {
 public:
  PagePanel(Window& win, std::string name, int pageCount);
  int Value() const { return value_; }
  void Value(int v);
  int PanelCount() const { return count_; }
  void draw(Framebuffer&, const Rect&) override {}

 private:
  int value_ = 0;
  int count_;
};

// `MoviePlayer`: plays a movie in its rectangle. Raises Stop once per Play, when picture and sound have ended or
// decoding failed. It is transparent to clicks.
class MoviePlayer : public Control {
 public:
  MoviePlayer(Window& win, std::string name, int32_t index);
  ~MoviePlayer() override;

  const MoviePtr& Movie() const { return movie_; }
  // Setting the movie stops what plays (without a Stop event) and shows nothing until Play.
  void Movie(MoviePtr m);
  void Play();
  // Stops playback; raises Stop if a play was running.
  void Stop();
  // Stops playback and lets go of the movie.
  void Close();
  bool Border() const { return border_; }
  void Border(bool b);
  bool isPlaying() const { return playing_; }

  // `Stop()` event.
  std::function<void(MoviePlayer&)> onStop;

  void draw(Framebuffer& fb, const Rect& clip) override;

 private:
  // How often a player whose next frame has not been read yet looks again.
  static constexpr int64_t kReadPollMs = 5;
  void scheduleNextFrame();
  void onFrameTimer();
  void checkEnd();
  void endPlay(bool raise);

  MoviePtr movie_;
  // The play under way; after it, kept until its Stop handler has run, so that a handler that plays the movie
  // again starts the open decoder over instead of opening the file anew.
  std::unique_ptr<MovieSession> session_;
  bool playing_ = false;
  std::shared_ptr<const MovieFrame> shown_;  // the frame on screen, at the movie's size
  int64_t startMs_ = 0;
  EventLoop::TimerId timer_ = 0;
  bool videoDone_ = false;
  bool border_ = false;
  uint64_t playSerial_ = 0;
};

}  // namespace pf
