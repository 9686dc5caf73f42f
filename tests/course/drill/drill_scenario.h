// What the drill's scenario tests share: a fixture that watches the drill pages, reaches a drill from the main
// menu, scripts the random source question by question, and knows what the test disc holds for each card.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drill/pieces.h"
#include "platform/core/random.h"
#include "platform/media/picture.h"
#include "shell/categories.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "support/scenario.h"

namespace talvore::testing::drilltests {

inline const std::string kCr = "\r";

// Every thread of the drill and of its score page.
inline constexpr const char* kDrillThreads[] = {
    "ThrDrill1In",     "ThrSplay",      "ThrRight",     "ThrWrong",      "ThrDrill1Reload", "ThrDrill1Out",
    "ThrDrill1Out1",   "ThrDrill2Repeat", "ThrRight1",  "ThrWrong1",     "ThrDrill2Reload", "ThrDrill2Out",
    "ThrDrill2Out1",   "ThrScoreIn",    "ThrScoreOut",  "ThrScoreOut1",  "ThrScoreOut2"};

// The values the random source must give for one question: the kind, the right card's place (0 to 3), then the
// shuffle of the category's `items` entries, so that cards 1 to 4 stand for the items `cards` (0-based, all
// different) and the other items follow in their order. The shuffle swaps entry k (from the last down to the
// second) with an entry drawn at or before it; each draw is chosen to bring the wanted item to place k.
inline std::deque<int> questionScript(int kind, int right, int items, std::vector<int> cards) {
  std::vector<int> target = cards;
  for (int k = 0; k < items; ++k) {
    if (std::find(cards.begin(), cards.end(), k) == cards.end()) target.push_back(k);
  }
  std::vector<int> list(static_cast<size_t>(items));
  std::iota(list.begin(), list.end(), 0);
  std::deque<int> script{kind, right};
  for (int k = items - 1; k >= 1; --k) {
    const int j = int(std::find(list.begin(), list.end(), target[size_t(k)]) - list.begin());
    script.push_back(j);
    std::swap(list[size_t(k)], list[size_t(j)]);
  }
  return script;
}

// How the drill pages are built and lit, written out here by hand. The scenarios expect these values, never the
// program's own tables, so a wrong rectangle or pause there fails them.
struct ExpectedPiece {
  const char* area;
  drill::Cut cut;
  int pauseMs;
};
// The drill 1 page in the order it is built; a question of kind 1 lays the first seven.
inline constexpr ExpectedPiece kExpectedDrill1Pieces[] = {
    {"cnvDrill1b", {35, 136, 138, 134}, 100}, {"cnvDrill1c", {178, 136, 138, 134}, 50},
    {"cnvDrill1d", {323, 136, 137, 134}, 50}, {"cnvDrill1e", {467, 136, 141, 134}, 50},
    {"cnvDrill1a", {73, 105, 490, 32}, 50},   {"cnvDrill1f", {112, 280, 50, 55}, 50},
    {"cnvDrill1g", {478, 280, 49, 55}, 50},   {"cnvDrill1Choose", {200, 352, 241, 27}, 50},
};
// The drill 2 page in the order it is built.
inline constexpr ExpectedPiece kExpectedDrill2Pieces[] = {
    {"cnvDrill2a", {162, 113, 158, 72}, 100}, {"cnvDrill2b", {320, 113, 158, 72}, 100},
    {"cnvDrill2c", {142, 185, 178, 92}, 0},   {"cnvDrill2d", {182, 276, 274, 23}, 100},
    {"cnvDrill2e", {320, 185, 178, 92}, 100}, {"cnvDrill2f", {78, 141, 64, 86}, 100},
    {"cnvDrill2g", {498, 141, 64, 86}, 100},  {"cnvDrill2i", {479, 283, 46, 53}, 100},
    {"cnvDrill2l", {114, 283, 46, 53}, 100},  {"cnvDrill2m", {142, 113, 20, 72}, 100},
    {"cnvDrill2n", {478, 113, 20, 72}, 100},
};
// The lit cut-outs of the highlight sheets: the drill 1 page's cards 1 to 4 and choose button and both drill
// pages' bar ("DRILL01H.BMP"), the repeat button ("DRILL08H.BMP"), the score page's ways out ("SCOREH.BMP").
inline constexpr drill::Cut kExpectedLitCards[] = {
    {3, 268, 138, 134}, {146, 268, 138, 134}, {291, 268, 138, 134}, {435, 268, 138, 134}};
inline constexpr drill::Cut kExpectedLitChoose{95, 451, 241, 27};
inline constexpr drill::Cut kExpectedLitBarWords{3, 4, 597, 75};
inline constexpr drill::Cut kExpectedLitBarPronunciation{3, 82, 597, 75};
inline constexpr drill::Cut kExpectedLitRepeat{342, 426, 103, 19};
inline constexpr drill::Cut kExpectedLitScoreWords{4, 4, 595, 74};
inline constexpr drill::Cut kExpectedLitScorePronunciation{4, 158, 595, 74};
inline constexpr drill::Cut kExpectedLitScoreCat{137, 296, 85, 12};

inline bool sameCut(drill::Cut a, drill::Cut b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Every rectangle the course cuts out of the disc picture `file` ("DRILL01H.BMP"), from the rows above; empty for a
// picture not listed here.
inline std::vector<drill::Cut> rectanglesCutFrom(std::string_view file) {
  std::vector<drill::Cut> cuts;
  if (file == "NAKED.BMP") cuts.push_back({0, 0, 640, 480});
  if (file == "DRILL01.BMP" || file == "DRILL02.BMP") {
    for (const ExpectedPiece& p : kExpectedDrill1Pieces) cuts.push_back(p.cut);
  }
  if (file == "DRILL08.BMP") {
    for (const ExpectedPiece& p : kExpectedDrill2Pieces) cuts.push_back(p.cut);
  }
  if (file == "DRILL01H.BMP") {
    cuts.assign(std::begin(kExpectedLitCards), std::end(kExpectedLitCards));
    cuts.insert(cuts.end(), {kExpectedLitChoose, kExpectedLitBarWords, kExpectedLitBarPronunciation});
  }
  if (file == "DRILL08H.BMP") cuts.push_back(kExpectedLitRepeat);
  if (file == "SCOREH.BMP") {
    cuts.insert(cuts.end(), {kExpectedLitScoreWords, kExpectedLitScorePronunciation, kExpectedLitScoreCat});
  }
  return cuts;
}

// Whether `pic` holds, pixel for pixel, the rectangle `cut` of the grid picture `path`. A rectangle that the course
// does not cut out of that picture (rectanglesCutFrom) is a wrong expectation and fails too.
inline ::testing::AssertionResult isCutOf(const pf::PicturePtr& pic, const std::string& path, drill::Cut cut) {
  const std::string file = path.substr(path.rfind('/') + 1);
  const std::vector<drill::Cut> known = rectanglesCutFrom(file);
  if (!known.empty() && std::none_of(known.begin(), known.end(), [&](drill::Cut k) { return sameCut(k, cut); })) {
    return ::testing::AssertionFailure() << "the course cuts no rectangle " << cut.x << "," << cut.y << " " << cut.w
                                         << "x" << cut.h << " out of " << file;
  }
  if (!pic) return ::testing::AssertionFailure() << "no picture";
  if (pic->Width() != cut.w || pic->Height() != cut.h) {
    return ::testing::AssertionFailure() << "a picture of " << pic->Width() << "x" << pic->Height() << ", not "
                                         << cut.w << "x" << cut.h;
  }
  for (int y = 0; y < cut.h; ++y) {
    for (int x = 0; x < cut.w; ++x) {
      const uint32_t want = x + cut.x < 640 && y + cut.y < 480 ? pf::argb(DiscBuilder::gridColor(path, cut.x + x, cut.y + y)) : 0xFFFFFFFFu;
      if (pic->pixel(x, y) != want) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << pic->pixel(x, y)
                                             << ", not " << want << " of " << path;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class DrillTest : public ScenarioTest {
 protected:
  void SetUp() override {
    pf::Random::get().script({});
    pf::Random::get().seed(1);
  }
  void TearDown() override {
    pf::Random::get().script({});
    ScenarioTest::TearDown();
  }

  void watch(Timeline& tl) override {
    for (const ExpectedPiece& p : kExpectedDrill1Pieces) tl.watchBackdrop(p.area);
    for (const ExpectedPiece& p : kExpectedDrill2Pieces) tl.watchBackdrop(p.area);
    for (const char* c : {"CnvDrill1", "CnvDrill2", "cnvDrill1h", "cnvDrill2h", "cnvDrill1Right", "cnvDrill1Wrong",
                          "cnvDrill1Right1", "cnvDrill1Wrong1", "btnRepeat", "cnvHolbar", "btnScoreCat"}) {
      tl.watchBackdrop(c);
    }
    for (const char* t : {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4", "TxtQ5", "TxtQ6", "TxtQ7", "TxtQ8", "TxtQ9", "TxtQ10",
                          "TxtRightScore", "TxtWrongScore", "TxtRightScore2", "TxtWrongScore2", "TxtRightScore1",
                          "TxtWrongScore1", "LabScore"}) {
      tl.watchText(t);
    }
    for (const char* t : {"TxtRightScore", "TxtWrongScore", "TxtRightScore2", "TxtWrongScore2", "TxtRightScore1",
                          "TxtWrongScore1", "LabScore", "MoviePlayer4"}) {
      tl.watchVisible(t);
    }
    tl.watchMovieFile("MoviePlayer4");
    for (const char* t : kDrillThreads) tl.watchThread(t);
    tl.watchValue("TxtQ5.size", [this] { return std::to_string(w().lab("TxtQ5").TextSize()); });
    tl.watchValue("TxtQ10.size", [this] { return std::to_string(w().lab("TxtQ10").TextSize()); });
  }

  // Starts the course on the fixture's disc and plays the opening until the main menu waits (and a moment more,
  // so that the menu's last cue lies before anything the test does).
  void startAtMenu(Content c = Content::Own) {
    ASSERT_TRUE(startOn(c));
    ASSERT_TRUE(runToMenu());
    tl().runFor(100);
  }

  // From the waiting main menu: the drill of category `cat`, started as the vocabulary page's closing thread
  // starts it (the pointer hidden, the page left as it is). Returns the time the question builder started.
  int64_t startDrill(int cat) {
    w().cat = cat;
    hidePointer();
    w().thr("ThrDrill1In").Run();
    const int64_t t0 = h().now();
    tl().sample();
    return t0;
  }

  // The next question: kind, the right card's place and the items of cards 1 to 4 (of the category in `cat`).
  void scriptQuestion(int kind, int right, std::vector<int> cards) {
    const CategoryEntry* c = category(w().cat);
    ASSERT_NE(c, nullptr);
    pf::Random::get().script(questionScript(kind, right, c->items, std::move(cards)));
  }

  // Runs until no thread of the drill or of its score page runs.
  bool runUntilDrillIdle(int64_t limitMs = 600'000) {
    return tl().runUntil(
        [this] {
          for (const char* t : kDrillThreads) {
            if (!isIdle(w(), t)) return false;
          }
          return true;
        },
        limitMs);
  }

  // Starts one question (scripted) of category `cat` from where the course is, as the thread before the question
  // builder does: the last question's recordings forgotten, the pointer hidden. Returns the time it started.
  int64_t beginQuestion(int cat, int kind, int right, std::vector<int> cards) {
    w().cat = cat;
    w().varQ1 = w().varQ2 = w().varQ3 = w().varQ4 = "";
    scriptQuestion(kind, right, std::move(cards));
    return startDrill(cat);
  }
  // The same, run until the question waits for its answer.
  int64_t askQuestion(int cat, int kind, int right, std::vector<int> cards) {
    const int64_t t0 = beginQuestion(cat, kind, right, std::move(cards));
    EXPECT_TRUE(runUntilIdle("ThrDrill1In"));
    return t0;
  }

  // What the disc holds for item k of the drill's category.
  std::string english(int k) { return DiscBuilder::english(w().cat, k); }
  std::string morvane(int k) { return DiscBuilder::morvane(w().cat, k); }
  ItemFiles files(int k) { return DiscBuilder::itemFiles(w().cat, k); }
  std::string folderPath(const std::string& file) {
    return "FIN_IMS2/" + DiscBuilder::stem(w().cat) + "/" + file;
  }

  // The window's pixel at (x, y) as last presented, and the colour a disc grid picture has there.
  uint32_t screen(int x, int y) { return h().frame().pixels[size_t(y) * 640 + size_t(x)]; }
  static uint32_t grid(const std::string& path, int x, int y) { return pf::argb(DiscBuilder::gridColor(path, x, y)); }

  // The first `pieces.size()` pieces of the page built from the drill picture `picture`, each laid at its time after
  // `t0` (1 s, then each piece's pause) and cut from that picture, as the expected rows above have them.
  void expectPieces(int64_t t0, std::span<const drill::Piece> pieces, const std::string& picture) {
    const bool drill2 = picture.ends_with("/DRILL08.BMP");
    const std::span<const ExpectedPiece> rows = drill2 ? std::span<const ExpectedPiece>(kExpectedDrill2Pieces)
                                                       : std::span<const ExpectedPiece>(kExpectedDrill1Pieces);
    ASSERT_LE(pieces.size(), rows.size());
    int64_t at = t0 + 1000;
    for (const ExpectedPiece& p : rows.first(pieces.size())) {
      const std::string key(p.area);
      const auto laid = tl().of(key, t0);
      ASSERT_FALSE(laid.empty()) << key;
      EXPECT_EQ(laid.front().t, at) << key;
      EXPECT_TRUE(isCutOf(laid.front().pic, picture, p.cut)) << key;
      at += p.pauseMs;
    }
  }
};

}  // namespace talvore::testing::drilltests
