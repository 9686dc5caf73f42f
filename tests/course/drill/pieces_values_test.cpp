// The pieces of the drill pages and their lit forms: the program's tables against the rows written out in
// drill_scenario.h, and each page watched as it is built and cleared, every piece at its own time.
#include "drill_scenario.h"

namespace talvore::testing::drilltests {
namespace {

std::string cutText(drill::Cut c) {
  return std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" + std::to_string(c.h);
}

void expectRows(std::span<const drill::Piece> program, std::span<const ExpectedPiece> expected, const char* page) {
  ASSERT_EQ(program.size(), expected.size()) << page;
  for (size_t k = 0; k < expected.size(); ++k) {
    const drill::Piece& p = program[k];
    const ExpectedPiece& e = expected[k];
    SCOPED_TRACE(std::string(page) + " row " + std::to_string(k + 1) + " " + e.area);
    EXPECT_EQ(p.area.name(), e.area);
    EXPECT_TRUE(sameCut(p.cut, e.cut)) << cutText(p.cut) << ", not " << cutText(e.cut);
    EXPECT_EQ(p.pauseMs, e.pauseMs);
  }
}

TEST(DrillPiecesValues, TheProgramsPiecesAndLitRectanglesAreTheExpectedRows) {
  expectRows(drill::kDrill1Pieces, kExpectedDrill1Pieces, "drill 1 page");
  expectRows(drill::kDrill2Pieces, kExpectedDrill2Pieces, "drill 2 page");
  EXPECT_EQ(drill::kDrill1Kind1Pieces, 7);
  EXPECT_EQ(drill::kDrill2LastPauseAtQuestionEnd, 50);
  const struct {
    const char* name;
    drill::Cut program, expected;
  } lit[] = {
      {"card 1", drill::kLitCards[0], kExpectedLitCards[0]},
      {"card 2", drill::kLitCards[1], kExpectedLitCards[1]},
      {"card 3", drill::kLitCards[2], kExpectedLitCards[2]},
      {"card 4", drill::kLitCards[3], kExpectedLitCards[3]},
      {"choose button", drill::kLitChoose, kExpectedLitChoose},
      {"drill bar, words", drill::kLitBarWords, kExpectedLitBarWords},
      {"drill bar, pronunciation", drill::kLitBarPronunciation, kExpectedLitBarPronunciation},
      {"repeat button", drill::kLitRepeat, kExpectedLitRepeat},
      {"score bar, words", drill::kLitScoreWords, kExpectedLitScoreWords},
      {"score bar, pronunciation", drill::kLitScorePronunciation, kExpectedLitScorePronunciation},
      {"score page, category", drill::kLitScoreCat, kExpectedLitScoreCat},
  };
  for (const auto& l : lit) {
    EXPECT_TRUE(sameCut(l.program, l.expected)) << l.name << ": " << cutText(l.program) << ", not "
                                                << cutText(l.expected);
  }
}

// When each piece of a page is laid, counted from the question's start, and when it is cleared, counted from the
// start of the end of the question. Pieces with the same pause show their order here, and the first pause of each
// page on its own.
struct PieceTimes {
  const char* area;
  int laidMs, clearedMs;
};
struct PageCase {
  const char* name;
  int kind;
  const char* reload;
  std::vector<PieceTimes> pieces;
  int nextQuestionMs;  // from the start of the end of the question
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

const PageCase kPages[] = {
    {"DrillOnePage",
     2,
     "ThrDrill1Reload",
     {{"cnvDrill1b", 1000, 0},
      {"cnvDrill1c", 1100, 100},
      {"cnvDrill1d", 1150, 150},
      {"cnvDrill1e", 1200, 200},
      {"cnvDrill1a", 1250, 250},
      {"cnvDrill1f", 1300, 300},
      {"cnvDrill1g", 1350, 350},
      {"cnvDrill1Choose", 1400, 400}},
     450},
    {"DrillTwoPage",
     3,
     "ThrDrill2Reload",
     {{"cnvDrill2a", 1000, 0},
      {"cnvDrill2b", 1100, 100},
      {"cnvDrill2c", 1200, 200},
      {"cnvDrill2d", 1200, 200},
      {"cnvDrill2e", 1300, 300},
      {"cnvDrill2f", 1400, 400},
      {"cnvDrill2g", 1500, 500},
      {"cnvDrill2i", 1600, 600},
      {"cnvDrill2l", 1700, 700},
      {"cnvDrill2m", 1800, 800},
      {"cnvDrill2n", 1900, 900}},
     950},
};

class PieceTimesTest : public DrillTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PieceTimesTest, EveryPieceIsLaidAndClearedAtItsOwnTime) {
  const PageCase& c = GetParam();
  startAtMenu();
  const int64_t t0 = askQuestion(1, c.kind, 0, {0, 1, 2, 3});
  recordStarts("ThrDrill1In");
  // The right answer: card 1, chosen and committed on the drill 1 page.
  const int64_t t1 = h().now();
  if (c.kind == 2) {
    clickOn("TxtQ1");
    ASSERT_TRUE(runUntilIdle("ThrSplay"));
    clickOn("cnvDrill1Choose");
  } else {
    clickOn("TxtQ6");
  }
  ASSERT_TRUE(runUntilDrillIdle());
  const std::optional<int64_t> end = tl().first(c.reload, "running", t1);
  ASSERT_TRUE(end.has_value());
  for (const PieceTimes& p : c.pieces) {
    const auto laid = tl().of(p.area, t0);
    ASSERT_FALSE(laid.empty()) << p.area;
    EXPECT_EQ(laid.front().t - t0, p.laidMs) << p.area << " laid";
    EXPECT_EQ(tl().firstPic(p.area, nullptr, *end), *end + p.clearedMs) << p.area << " cleared";
  }
  EXPECT_EQ(starts("ThrDrill1In"), std::vector<int64_t>{*end + c.nextQuestionMs});
}

INSTANTIATE_TEST_SUITE_P(Pages, PieceTimesTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore::testing::drilltests
