/*
 * Draws the demo's page pictures from the layout control table, and supplies the drawing pieces
 * the rest of the generator uses: buttons, panels, bars, name tags, progress bands and speaker
 * symbols. Artist::page builds a 640 by 480 image and has decorate paint the page's background and
 * fixed lettering. It then passes every control of that page to drawControl, which picks a look
 * from the control's kind, name and event and asks labelOf for a button's words. The names in the
 * lit set decide which buttons are drawn lit, and all lettering goes through the one Typesetter
 * the Artist holds.
 */
#include "art.h"

#include <cmath>
#include <map>
#include <string_view>

#include "content.h"
#include "layout/control_table.h"

namespace demogen {

namespace {

using layout::ControlSpec;
using layout::Kind;

// substr clamps at the end of s, so a prefix longer than s takes all of s and then fails to
// compare equal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Takes the table's left, top, width and height in that order, so a Rect here is x, y, w, h.
Rect rectOf(const ControlSpec& c) { return Rect{c.left, c.top, c.width, c.height}; }

// What each hot spot does, as its label says it.
std::string labelOf(const ControlSpec& c) {
  static const std::map<std::string_view, std::string> kLabels{
      {"btnExit", "Exit"},          {"btnExit2", "Exit"},          {"btnCredits", "Credits"},
      {"btnCategory", "Main menu"}, {"btnHolNext", "Next"},         {"btnHolPrev", "Prev"},
      {"btnIllustration", "Illustration"}, {"btnTutor", "Tutor"},   {"btnmore", "More"},
      {"btnHolPhone", "Pronunciation"},    {"btnHolDrill", "Drill"}, {"btnPhoneDrill", "Drill"},
      {"btnPhoneHol", "Words"},     {"btnPronunPhon", "Phoneme"},   {"btnPronunMore", "More"},
      {"btnPronunExam", "Example"}, {"btnScoreHol", "Words"},       {"btnScorePronun", "Pronunciation"},
      {"btnScoreCat", "Main menu"}, {"btnDrillHol", "Words"},       {"btnDrill2Hol", "Words"},
      {"btnDrillPronun", "Pronunciation"}, {"btnDrill2Pronun", "Pronunciation"},
      {"cnvDrill1Choose", "Choose"}, {"cnvDrill1Choose1", ""},      {"btnRepeat", "Repeat"},
  };
  // The fixed table is checked before the rules below. cnvDrill1Choose1 maps to an empty label,
  // which drawControl takes as a click area that it leaves undrawn.
  const std::string_view name = c.name;
  if (auto it = kLabels.find(name); it != kLabels.end()) return it->second;
  // A six-character btnP name carries a two-digit sound number. For example, btnP07 parses to 7
  // and gives sounds()[6].label, which is "i". A number outside 1..34 falls through to the rules
  // below.
  if (startsWith(name, "btnP") && name.size() == 6) {
    const int n = std::stoi(std::string(name.substr(4)));
    if (n >= 1 && n <= 34) return sounds()[size_t(n - 1)].label;
  }
  // Category hot spots show their abbreviation, so btnHol, category 4, reads "Hol". Any name no
  // rule knows is shown as it stands.
  for (int cat = 1; cat <= 8; ++cat)
    if (name == categoryHotSpot(cat)) return categoryAbbreviation(cat);
  return std::string(name);
}

// Gives 1..8 for a category hot spot name and 0 for any other name; drawControl uses the 0 as
// false.
int categoryOf(std::string_view name) {
  for (int cat = 1; cat <= 8; ++cat)
    if (name == categoryHotSpot(cat)) return cat;
  return 0;
}

// A full-size canvas on PagePanel1 is the page picture itself. drawControl skips it, because
// drawing it would cover the page being made.
bool isPageCanvas(const ControlSpec& c) {
  return c.kind == Kind::Canvas && c.parent == "PagePanel1" && c.width == 640 && c.height == 480;
}

bool isBar(std::string_view n) {
  return n == "cnvHolbar" || n == "cnvPronunbar" || n == "cnvScoreh" || n == "cnvDrill1h" || n == "cnvDrill2h";
}

// cnvDrill1 and cnvDrill2 have nine characters, so a drill piece is one of them plus exactly one
// more character. Longer names such as cnvDrill1Wrong do not count.
bool isDrillPiece(std::string_view n) {
  return (startsWith(n, "cnvDrill1") || startsWith(n, "cnvDrill2")) && n.size() == 10;
}

// Any player other than the first three gets the result video's caption.
std::string playerCaption(std::string_view n) {
  if (n == "MoviePlayer1") return "logo video - click here to quit";
  if (n == "MoviePlayer2") return "item picture and tutor video";
  if (n == "MoviePlayer3") return "example video";
  return "result video";
}

// An empty result leaves the panel uncaptioned, since panel only letters non-empty captions. TxtQ5
// and TxtQ10 are tested before the general TxtQ rule, so they read "question" and not "card".
std::string labelCaption(std::string_view n) {
  if (n == "Label1" || n == "LabMorvane") return "Morvane";
  if (n == "Label2" || n == "LabEng") return "English";
  if (n == "LabPronun") return "explanation";
  if (n == "LabScore") return "score";
  if (n == "LabCat") return "";
  if (n == "TxtQ5" || n == "TxtQ10") return "question";
  if (startsWith(n, "TxtQ")) return "card";
  return "";
}

// Tests run in a fixed order and the first match wins, so a control's kind is tested before its
// name and its name before its event. A canvas that matches no name rule and takes no MouseDown
// draws nothing.
void drawControl(Artist& a, Image& img, const ControlSpec& c, bool lit) {
  const std::string_view n = c.name;
  const Rect r = rectOf(c);
  Typesetter& t = a.type();
  if (c.kind == Kind::Thread || c.kind == Kind::PagePanel || isPageCanvas(c)) return;
  if (c.kind == Kind::MoviePlayer) {
    a.panel(img, r, palette::kScreen, Rgb{90, 96, 110}, playerCaption(n), Rgb{150, 156, 170});
    return;
  }
  if (c.kind == Kind::StaticText) {
    // The text colour chooses the background. Bright text, with luma over 128, gets a dark panel
    // and dark text a light one, so the run-time text stays readable.
    const bool lightText = luma(Rgb{c.textColor.r, c.textColor.g, c.textColor.b}) > 128;
    if (startsWith(n, "TxtRightScore") || startsWith(n, "TxtWrongScore")) {
      img.fill(r.inset(-1), palette::kLightPanel);
      img.frame(r.inset(-1), Rgb{150, 140, 120});
      const bool right = startsWith(n, "TxtRight");
      // The caption sits outside the counter's box. "right" goes 3 px past the right edge, left
      // aligned; "wrong" fills the 50 px ending 3 px before the left edge, right aligned, so r.x =
      // 100 puts it at 47..97.
      const Rect caption = right ? Rect{r.right() + 3, r.y, 50, r.h} : Rect{r.x - 53, r.y, 50, r.h};
      t.box(img, caption, right ? "right" : "wrong", palette::kCaption, Face::Sans, 11,
            right ? Align::Left : Align::Right);
      return;
    }
    if (lightText)
      a.panel(img, r, palette::kDarkPanel, Rgb{90, 110, 140}, labelCaption(n), Rgb{96, 112, 140});
    else
      a.panel(img, r, palette::kLightPanel, Rgb{150, 140, 120}, labelCaption(n), Rgb{150, 140, 120});
    return;
  }
  // Canvases.
  if (n.find("MoviePlayer") != std::string_view::npos || n == "cnvPhonebar" || startsWith(n, "btnOver")) return;
  if (isBar(n)) {
    a.bar(img, r);
    return;
  }
  if (n == "cnvHolImg") {
    a.panel(img, r, palette::kScreen, Rgb{90, 96, 110}, "", palette::kCaption);
    return;
  }
  if (startsWith(n, "CnvScoreMeter")) {
    img.fill(r, palette::kLightPanel);
    t.box(img, Rect{r.x, r.bottom() + 1, r.w, 12}, "score meter: wrong from the left, right from the right",
          palette::kCaption, Face::Sans, 9);
    return;
  }
  // Both drill 1 answer slots share one darker bar look and are lettered by whichever prefix
  // matched.
  if (startsWith(n, "cnvDrill1Wrong") || startsWith(n, "cnvDrill1Right")) {
    img.fill(r, darker(palette::kBar, 0.2));
    img.frame(r, palette::kBarEdge);
    t.box(img, r, startsWith(n, "cnvDrill1Wrong") ? "wrong" : "right", palette::kCaption, Face::Sans, 11);
    return;
  }
  // Drill pieces without a click event become plain dark tiles. Clickable ones fall through to the
  // button rule below.
  if (isDrillPiece(n) && c.event == layout::Event::None) {
    img.fill(r, Rgb{30, 40, 58});
    img.frame(r, Rgb{70, 84, 110});
    return;
  }
  if (c.event == layout::Event::MouseDown) {
    const int cat = categoryOf(n);
    // categoryOf gives 0 for a non-category name, which selects the general button colour.
    const Rgb base = cat ? categories()[size_t(cat - 1)].colour : palette::kButton;
    const std::string label = labelOf(c);
    if (label.empty()) return;  // a place that takes clicks but shows nothing
    a.button(img, r, label, lit, base);
  }
}

}  // namespace

std::string categoryAbbreviation(int cat) {
  static const char* kAbbrev[] = {"Ph", "My", "Cu", "Hol", "Co", "Fo", "We", "Ri"};
  // The order matches categories() and categoryHotSpot, so cat 4 gives "Hol" here and "btnHol"
  // there. Any cat outside 1..8 gives an empty string.
  return cat >= 1 && cat <= 8 ? kAbbrev[cat - 1] : "";
}

std::string categoryHotSpot(int cat) {
  static const char* kSets[] = {"btnPhrases", "btnMyts", "btnCurses", "btnHol",
                                "btnCommands", "btnFood", "btnWepons", "btnRituals"};
  // Any cat outside 1..8 gives an empty string, which equals no control name in the comparisons
  // that use it.
  return cat >= 1 && cat <= 8 ? kSets[cat - 1] : "";
}

// Scans the whole table in order and returns the first control with that name, or the first with
// that name and index when index is 0 or more. No match gives a default-constructed Rect rather
// than an error.
Rect Artist::rectOf(const std::string& name, int index) {
  for (const ControlSpec& c : layout::kControls)
    if (c.name == name && (index < 0 || c.index == index)) return demogen::rectOf(c);
  return Rect{};
}

void Artist::button(Image& img, const Rect& r, const std::string& label, bool lit, Rgb base) {
  // A lit button gets the gold gradient, with a 2 px white frame once both sides reach 16 px. An
  // unlit one shades its base colour from slightly lighter at the top to slightly darker at the
  // bottom.
  if (lit) {
    img.verticalGradient(r, lighter(palette::kLit, 0.35), palette::kLit);
    img.frame(r, palette::kLitEdge, r.h >= 16 && r.w >= 16 ? 2 : 1);
  } else {
    img.verticalGradient(r, lighter(base, 0.12), darker(base, 0.18));
    img.frame(r, lighter(base, 0.6));
  }
  const Rect inner = r.inset(r.h >= 16 ? 2 : 1);
  // The type size is the inner height less 2, clamped to 7..15. An inner height of 16 gives 14, 30
  // gives 15, and 6 gives 7.
  const int size = std::max(7, std::min(15, inner.h - 2));
  type_.box(img, inner, label, lit ? palette::kLitInk : palette::kWhite, lit ? Face::SansBold : Face::Sans, size,
            Align::Centre, 6);
}

void Artist::panel(Image& img, const Rect& r, Rgb fill, Rgb edge, const std::string& caption, Rgb captionColour) {
  img.fill(r, fill);
  img.frame(r, edge);
  // A caption needs at least 24 px of height. It sits right aligned in an 11 px strip 13 px above
  // the bottom, 3 px in from each side.
  if (!caption.empty() && r.h >= 24)
    type_.box(img, Rect{r.x + 3, r.bottom() - 13, r.w - 6, 11}, caption, captionColour, Face::Sans, 9, Align::Right);
}

void Artist::bar(Image& img, const Rect& r) {
  img.verticalGradient(r, lighter(palette::kBar, 0.08), palette::kBar);
  img.frame(r, palette::kBarEdge);
}

void Artist::nameTag(Image& img, const std::string& name) {
  const int w = type_.width(name, Face::Sans, 9) + 8;
  // The tag is the lettering's width plus 8 px and sits 2 px from the right edge, 13 px up from
  // the bottom.
  const Rect r{img.width() - w - 2, img.height() - 13, w, 12};
  img.fill(r, Rgb{0, 0, 0});
  type_.box(img, r, name, Rgb{200, 200, 200}, Face::Sans, 9);
}

void Artist::progressBand(Image& img, int step, int steps, Rgb colour) {
  const int y = img.height() - 6;
  img.fill(Rect{0, y, img.width(), 6}, Rgb{0, 0, 0});
  // Multiplying before dividing keeps the integer share exact: width 640 at step 3 of 8 gives 240
  // px. A steps value of 0 or less draws no fill.
  const int w = steps > 0 ? img.width() * step / steps : 0;
  img.fill(Rect{0, y + 1, w, 4}, colour);
}

void Artist::speaker(Image& img, int cx, int cy, int size, Rgb colour) {
  // Sizes under 6 are raised to 6. Every part is an integer fraction of s: a body box left of
  // centre, a cone built from two triangles, then two dotted arcs.
  const int s = std::max(size, 6);
  img.fill(Rect{cx - s / 2, cy - s / 6, s / 4, s / 3}, colour);
  img.triangle(cx - s / 4, cy - s / 6, cx + s / 8, cy - s / 2, cx + s / 8, cy + s / 2, colour);
  img.triangle(cx - s / 4, cy + s / 6, cx - s / 4, cy - s / 6, cx + s / 8, cy + s / 2, colour);
  for (int k = 1; k <= 2; ++k) {
    // Ring radii grow by s/5 per ring, so s = 40 gives 18 and 26 px, centred s/6 right of cx. Each
    // arc places a dot every 2 degrees from -40 to 40.
    const int rad = s / 4 + k * s / 5;
    for (int deg = -40; deg <= 40; deg += 2) {
      const double a = deg * 3.14159265358979 / 180.0;
      img.disc(cx + s / 6 + int(rad * std::cos(a)), cy + int(rad * std::sin(a)), 1, colour);
    }
  }
}

void Artist::pageBackground(Image& img, Rgb top, Rgb bottom) {
  img.verticalGradient(Rect{0, 0, img.width(), img.height()}, top, bottom);
}

// page() calls this before drawing the controls, so the controls land on top. Pages 5 and 7 share
// one background, and any page number outside 0..7 gets the default gradient.
void Artist::decorate(Image& img, int page, const std::set<std::string>& lit) {
  Typesetter& t = type_;
  switch (page) {
    case 0: {
      pageBackground(img, Rgb{250, 236, 204}, Rgb{214, 170, 110});
      t.box(img, Rect{170, 150, 300, 70}, "Morvane Talvore", Rgb{70, 30, 10}, Face::SerifBold, 40);
      t.box(img, Rect{150, 220, 340, 30}, "A course in the Morvane language", Rgb{90, 50, 20}, Face::SerifItalic, 20);
      t.box(img, Rect{120, 400, 400, 40}, "Stand-in demo content: the menu opens by itself", Rgb{110, 70, 30},
            Face::Sans, 13);
      break;
    }
    case 1: {
      pageBackground(img);
      t.box(img, Rect{212, 90, 216, 60}, "Morvane Talvore", palette::kWhite, Face::SerifBold, 30);
      t.box(img, Rect{212, 150, 216, 60}, "Choose a category: click one of its coloured patches", Rgb{200, 214, 240},
            Face::Sans, 14);
      // The two groups of hot spots, each with its legend.
      for (int group = 0; group < 2; ++group) {
        // Each group's panel takes its place from a btnOver control in the table, which
        // drawControl leaves undrawn for this reason.
        const Rect panelRect = group == 0 ? rectOf("btnOverPhrases") : rectOf("btnOverCommands");
        img.fill(panelRect, Rgb{20, 30, 50});
        img.frame(panelRect, palette::kBarEdge);
        std::string chosen;
        // If more than one hot spot of a group is lit, the highest category number wins, because
        // each match overwrites chosen.
        for (int cat = group * 4 + 1; cat <= group * 4 + 4; ++cat)
          if (lit.count(categoryHotSpot(cat))) chosen = categories()[size_t(cat - 1)].name;
        // The free strip of each panel: above the hot spots on the left, below them on the right.
        const Rect strip = group == 0 ? Rect{panelRect.x + 3, panelRect.y + 3, panelRect.w - 6, 26}
                                      : Rect{panelRect.x + 3, panelRect.bottom() - 29, panelRect.w - 6, 26};
        if (chosen.empty())
          t.box(img, strip, group == 0 ? "Phrases, Myths, Cursing, Hol" : "Commands, Food, Weapons, Rituals",
                palette::kCaption, Face::Sans, 11);
        else
          t.box(img, strip, chosen, palette::kLit, Face::SansBold, 20);
        // Legend rows start at y 280 and step down 24 px, whatever the panel's own top. Each row
        // is an unlit abbreviation button followed by the name and item count, such as "Phrases
        // (12)".
        for (int k = 0; k < 4; ++k) {
          const int cat = group * 4 + k + 1;
          const Category& c = categories()[size_t(cat - 1)];
          const Rect row{panelRect.x, 280 + 24 * k, 168, 20};
          button(img, Rect{row.x, row.y, 30, row.h}, categoryAbbreviation(cat), false, c.colour);
          t.box(img, Rect{row.x + 36, row.y, row.w - 36, row.h},
                std::string(c.name) + " (" + std::to_string(c.items.size()) + ")", palette::kWhite, Face::Sans, 14,
                Align::Left);
        }
      }
      break;
    }
    case 2: {
      img.fill(Rect{0, 0, img.width(), img.height()}, palette::kWhite);
      t.box(img, Rect{120, 40, 400, 50}, "Garo vesti - goodbye", Rgb{150, 150, 160}, Face::SerifItalic, 30);
      t.box(img, Rect{120, 380, 400, 30}, "The course ends after the logo video.", Rgb{170, 170, 180}, Face::Sans, 14);
      break;
    }
    case 3: {
      pageBackground(img);
      t.box(img, Rect{50, 104, 139, 16}, "Morvane", palette::kCaption, Face::Sans, 12);
      t.box(img, Rect{449, 104, 143, 16}, "English", palette::kCaption, Face::Sans, 12);
      break;
    }
    case 4: {
      pageBackground(img);
      t.box(img, Rect{202, 80, 235, 22}, "Click a sound", Rgb{200, 214, 240}, Face::Sans, 14);
      break;
    }
    case 5:
    case 7: {
      pageBackground(img, Rgb{30, 44, 40}, Rgb{56, 84, 76});
      break;
    }
    case 6: {
      pageBackground(img, Rgb{40, 30, 60}, Rgb{84, 64, 110});
      t.box(img, Rect{202, 284, 235, 14}, "Your score", palette::kCaption, Face::Sans, 12);
      break;
    }
    default:
      pageBackground(img);
  }
}

// The order of steps matters. First come the background and fixed lettering, then the page's
// controls in table order, each lit when its name is in lit. The bar title comes last so that
// nothing covers it.
Image Artist::page(int page, const std::set<std::string>& lit) {
  Image img(640, 480);
  decorate(img, page, lit);
  for (const ControlSpec& c : layout::kControls) {
    if (c.page != page) continue;
    drawControl(*this, img, c, lit.count(std::string(c.name)) > 0);
  }
  // Titles that sit on the navigation bars, in the bars' free left end.
  Typesetter& t = type_;
  // Only pages 3, 4 and 6, and the drill pages 5 and 7 set just below, get a title.
  const char* title = page == 3 ? "Words and phrases" : page == 4 ? "Pronunciation" : page == 6 ? "Score" : nullptr;
  if (page == 5 || page == 7) title = "Drill";
  if (title) t.box(img, Rect{36, 32, 130, 24}, title, palette::kWhite, Face::SerifBold, 18, Align::Left);
  return img;
}

}  // namespace demogen
