// Where the drill takes its pictures from: the pieces cut out of a category's drill pictures, and the lit forms
// kept on the highlight sheets. Plain data, also read by the demo content generator, which draws the pictures
// to fit these rectangles.
#pragma once

#include <array>

#include "shell/control_names.h"

namespace talvore::drill {

// A rectangle of a picture: left, top, width, height.
struct Cut {
  int x, y, w, h;
};

// A piece of a drill page: the picture area that shows it, the rectangle cut out of the drill picture, and the
// pause that follows it when the page is built or cleared. The rectangle starts where the area stands on the
// page, so the piece lies there exactly as in the drill picture; it may be up to 3 pixels larger than the area.
struct Piece {
  CanvasName area;
  Cut cut;
  int pauseMs;
};

// The drill 1 page, in the order it is built and cleared. A question of kind 1 (built from "DRILL02.BMP") lays
// the first seven; kind 2 ("DRILL01.BMP") also the choose button.
inline constexpr std::array<Piece, 8> kDrill1Pieces{{
    {"cnvDrill1b", {35, 136, 138, 134}, 100},  // card frame 1
    {"cnvDrill1c", {178, 136, 138, 134}, 50},  // card frame 2
    {"cnvDrill1d", {323, 136, 137, 134}, 50},  // card frame 3
    {"cnvDrill1e", {467, 136, 141, 134}, 50},  // card frame 4
    {"cnvDrill1a", {73, 105, 490, 32}, 50},    // bar above the cards
    {"cnvDrill1f", {112, 280, 50, 55}, 50},    // left of the prompt
    {"cnvDrill1g", {478, 280, 49, 55}, 50},    // right of the prompt
    {"cnvDrill1Choose", {200, 352, 241, 27}, 50},
}};
inline constexpr int kDrill1Kind1Pieces = 7;

// The drill 2 page ("DRILL08.BMP"), in the order it is built and cleared. The lower left card frame and the repeat
// bar come together.
inline constexpr std::array<Piece, 11> kDrill2Pieces{{
    {"cnvDrill2a", {162, 113, 158, 72}, 100},  // upper left card frame
    {"cnvDrill2b", {320, 113, 158, 72}, 100},  // upper right card frame
    {"cnvDrill2c", {142, 185, 178, 92}, 0},    // lower left card frame
    {"cnvDrill2d", {182, 276, 274, 23}, 100},  // repeat bar, under the repeat button
    {"cnvDrill2e", {320, 185, 178, 92}, 100},  // lower right card frame
    {"cnvDrill2f", {78, 141, 64, 86}, 100},    // left side
    {"cnvDrill2g", {498, 141, 64, 86}, 100},   // right side
    {"cnvDrill2i", {479, 283, 46, 53}, 100},   // lower right corner
    {"cnvDrill2l", {114, 283, 46, 53}, 100},   // lower left corner
    {"cnvDrill2m", {142, 113, 20, 72}, 100},   // left edge of the upper cards
    {"cnvDrill2n", {478, 113, 20, 72}, 100},   // right edge of the upper cards
}};
// The end of a question clears the drill 2 page a little faster at its very end.
inline constexpr int kDrill2LastPauseAtQuestionEnd = 50;

// The drill 1 page's cards: unlit they are the first four pieces of "DRILL01.BMP"; lit they are cut from the
// category's highlight sheet "DRILL01H.BMP", all 138 wide.
inline constexpr std::array<Cut, 4> kLitCards{{
    {3, 268, 138, 134},
    {146, 268, 138, 134},
    {291, 268, 138, 134},
    {435, 268, 138, 134},
}};
inline constexpr Cut kLitChoose{95, 451, 241, 27};

// The drill pages' navigation bar lit on one tab, from "DRILL01H.BMP" (both drill pages use the same sheet).
inline constexpr Cut kLitBarWords{3, 4, 597, 75};
inline constexpr Cut kLitBarPronunciation{3, 82, 597, 75};

// The repeat button lit, from the category's "DRILL08H.BMP".
inline constexpr Cut kLitRepeat{342, 426, 103, 19};

// The score page's ways out lit, from "SCOREH.BMP".
inline constexpr Cut kLitScoreWords{4, 4, 595, 74};
inline constexpr Cut kLitScorePronunciation{4, 158, 595, 74};
inline constexpr Cut kLitScoreCat{137, 296, 85, 12};

}  // namespace talvore::drill
