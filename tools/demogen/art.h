// The look of the demo artwork: pages drawn from the window's control table, every hot spot framed and labelled
// with what it does, and the lit form of each button.
#pragma once

#include <set>
#include <string>

#include "image.h"
#include "text.h"

namespace demogen {

// Colours shared by all artwork.
namespace palette {
inline constexpr Rgb kInk{16, 22, 34};
inline constexpr Rgb kPageTop{26, 38, 62};
inline constexpr Rgb kPageBottom{58, 82, 118};
inline constexpr Rgb kButton{58, 98, 156};
inline constexpr Rgb kButtonEdge{176, 204, 246};
inline constexpr Rgb kLit{255, 212, 60};
inline constexpr Rgb kLitEdge{255, 255, 255};
inline constexpr Rgb kLitInk{48, 24, 0};
inline constexpr Rgb kBar{18, 26, 42};
inline constexpr Rgb kBarEdge{112, 134, 170};
inline constexpr Rgb kDarkPanel{12, 18, 32};
inline constexpr Rgb kLightPanel{238, 234, 222};
inline constexpr Rgb kScreen{6, 6, 10};
inline constexpr Rgb kCaption{128, 146, 176};
inline constexpr Rgb kWhite{255, 255, 255};
}  // namespace palette

class Artist {
 public:
  explicit Artist(Typesetter& type) : type_(type) {}
  Typesetter& type() { return type_; }

  // A button: filled, framed and labelled; lit, it is gold with a white frame and dark lettering.
  void button(Image& img, const Rect& r, const std::string& label, bool lit, Rgb base = palette::kButton);
  // An area that shows something at run time (a label's text, a video, a picture), with a small caption.
  void panel(Image& img, const Rect& r, Rgb fill, Rgb edge, const std::string& caption, Rgb captionColour);
  void bar(Image& img, const Rect& r);
  // The file's name in a small tag at the bottom right, so that every picture on screen says where it came from.
  void nameTag(Image& img, const std::string& name);
  // A band at the bottom that shows step `step` of `steps`, for the frames of an animation.
  void progressBand(Image& img, int step, int steps, Rgb colour);
  // A loudspeaker symbol centred at (cx, cy).
  void speaker(Image& img, int cx, int cy, int size, Rgb colour);
  void pageBackground(Image& img, Rgb top = palette::kPageTop, Rgb bottom = palette::kPageBottom);

  // Page `page` of the window (0..7) as its page canvas's picture: the background and every control of the page
  // drawn from the control table. The controls named in `lit` (by name, so all members of a set) are drawn lit.
  Image page(int page, const std::set<std::string>& lit = {});

  // The rectangle of a control of the table, by name and member index (-1: the first of that name).
  static Rect rectOf(const std::string& name, int index = -1);

 private:
  void decorate(Image& img, int page, const std::set<std::string>& lit);
  Typesetter& type_;
};

// Short label of each category of the main menu (Ph, My, ...), by cat 1..8.
std::string categoryAbbreviation(int cat);
// The name of the main menu's control set or hot spot of category cat.
std::string categoryHotSpot(int cat);

}  // namespace demogen
