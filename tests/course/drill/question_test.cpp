// The question builder and the drill pages it builds: each kind on its page, its cards and properties, the help
// text's pause and the prompt, the cut-outs and their timing.
#include <tuple>

#include "drill_scenario.h"

namespace talvore::testing::drilltests {
namespace {

using QuestionTest = DrillTest;

TEST_F(QuestionTest, KindOneAsksTheMeaningOfMorvaneWordsOnTheDrillOnePage) {
  startAtMenu();
  const int64_t t0 = askQuestion(1, 1, 2, {4, 7, 0, 9});
  // The page at once, the bare background and the ready cue of a drill's first question with it.
  EXPECT_EQ(tl().first("page", "5", t0), t0);
  EXPECT_EQ(tl().of("CnvDrill1", t0).front().t, t0);
  EXPECT_TRUE(isCutOf(w().cnv("CnvDrill1").Backdrop(), folderPath("NAKED.BMP"), {0, 0, 640, 480}));
  expectSounds(tl(), t0, {{"RECON02.WAV", 0, 50}});
  expectPieces(t0, std::span(drill::kDrill1Pieces).first(7), folderPath("DRILL02.BMP"));
  EXPECT_TRUE(tl().of("cnvDrill1Choose", t0).empty()) << "a kind 1 question has no choose button";

  // The cards and the help text right after the building (1.4 s; reading the data file may take a millisecond).
  const int64_t cards = *tl().first("TxtQ1", kCr + kCr + english(4), t0);
  EXPECT_GE(cards, t0 + 1400);
  EXPECT_LE(cards, t0 + 1402);
  EXPECT_EQ(w().lab("TxtQ2").Text(), kCr + kCr + english(7));
  EXPECT_EQ(w().lab("TxtQ3").Text(), kCr + kCr + english(0));
  EXPECT_EQ(w().lab("TxtQ4").Text(), kCr + kCr + english(9));
  const auto help = DiscBuilder::textLines("D03HLP.TXT");
  const int64_t helpAt = *tl().first("TxtQ5", kCr + help[0] + kCr + help[1], t0);
  EXPECT_LE(helpAt - cards, 2);
  EXPECT_EQ(tl().at("TxtQ5.size", helpAt)->text, "13");

  // Two seconds after the building the prompt, the right item's Morvane words at 16 points, and the pointer.
  EXPECT_EQ(tl().first("TxtQ5", kCr + morvane(0), t0), t0 + 3400);
  EXPECT_EQ(tl().first("TxtQ5.size", "16", t0), t0 + 3400);
  EXPECT_EQ(tl().first("pointer", "shown", t0 + 1), t0 + 3400);
  EXPECT_EQ(w().answer, kCr + kCr + english(0));
  EXPECT_EQ(w().wsq1, files(4).wrongCard);
  EXPECT_EQ(w().wsq4, files(9).wrongCard);
  EXPECT_EQ(w().varQ1, "");
  EXPECT_EQ(w().PagePanel1().Value(), 5);
}

TEST_F(QuestionTest, KindTwoHoldsRecordingsOnCardsWithoutTextAndPromptsInEnglish) {
  startAtMenu();
  // Commands: ten items, so the item list holds the lines 9, 21, ..., 117.
  const int64_t t0 = askQuestion(5, 2, 3, {9, 2, 5, 0});
  expectPieces(t0, drill::kDrill1Pieces, folderPath("DRILL01.BMP"));
  for (const char* card : {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4"}) EXPECT_EQ(labelNamed(w(), card).Text(), "") << card;
  EXPECT_EQ(w().varQ1, files(9).recording);
  EXPECT_EQ(w().varQ2, files(2).recording);
  EXPECT_EQ(w().varQ3, files(5).recording);
  EXPECT_EQ(w().varQ4, files(0).recording);
  EXPECT_EQ(w().wsq1, files(9).wrongChoice);
  EXPECT_EQ(w().wsq3, files(5).wrongChoice);
  EXPECT_EQ(w().rsq1, kCr + english(9));
  EXPECT_EQ(w().rsq4, kCr + english(0));
  const auto help = DiscBuilder::textLines("D06HLP.TXT");
  const int64_t helpAt = *tl().first("TxtQ5", kCr + help[0] + kCr + help[1], t0);
  EXPECT_GE(helpAt, t0 + 1450);
  EXPECT_LE(helpAt, t0 + 1452);
  // The prompt is the fourth card's English words, as its rsq4 holds them.
  EXPECT_EQ(tl().first("TxtQ5", kCr + english(0), t0), t0 + 3450);
  EXPECT_EQ(tl().first("pointer", "shown", t0 + 1), t0 + 3450);
}

TEST_F(QuestionTest, KindThreePlaysTheRightItemsRecordingOnTheDrillTwoPage) {
  disc().lengthMs(DiscBuilder::itemFiles(1, 6).recording, 500);
  startAtMenu();
  const int64_t t0 = askQuestion(1, 3, 0, {6, 1, 11, 3});
  EXPECT_EQ(tl().first("page", "7", t0), t0);
  EXPECT_TRUE(isCutOf(w().cnv("CnvDrill2").Backdrop(), folderPath("NAKED.BMP"), {0, 0, 640, 480}));
  // The lower left card frame and the repeat bar come together; the rest 100 ms apart.
  expectPieces(t0, drill::kDrill2Pieces, folderPath("DRILL08.BMP"));
  EXPECT_EQ(tl().of("cnvDrill2c", t0).front().t, tl().of("cnvDrill2d", t0).front().t);
  EXPECT_EQ(w().lab("TxtQ6").Text(), kCr + english(6));
  EXPECT_EQ(w().lab("TxtQ9").Text(), kCr + english(3));
  EXPECT_EQ(w().answer, files(6).recording);
  EXPECT_EQ(w().varQ1, files(6).recording);
  EXPECT_EQ(w().varQ3, files(11).recording);
  EXPECT_EQ(w().wsq2, files(1).wrongCard);
  const auto help = DiscBuilder::textLines("D08HLP.TXT");
  const int64_t helpAt = *tl().first("TxtQ10", help[0] + kCr + help[1], t0);
  EXPECT_GE(helpAt, t0 + 2000);
  EXPECT_LE(helpAt, t0 + 2002);
  EXPECT_EQ(tl().at("TxtQ10.size", helpAt)->text, "13");
  // Then the help label empties and the recording plays at volume 50; the pointer returns once it has ended
  // (asked every 200 ms: 500 ms of sound end between two asks).
  EXPECT_EQ(tl().first("TxtQ10", "", helpAt), t0 + 4000);
  expectSounds(tl(), t0, {{files(6).recording.c_str(), 4000, 50}});
  EXPECT_EQ(tl().first("pointer", "shown", t0 + 1), t0 + 4600);
  EXPECT_EQ(w().lab("TxtQ10").TextSize(), 13);
}

TEST_F(QuestionTest, AMouseMoveCutsTheHelpTextShort) {
  startAtMenu();
  const auto help = DiscBuilder::textLines("D03HLP.TXT");
  const std::string helpText = kCr + help[0] + kCr + help[1];
  // A move before the pause does not count; one 50 ms into it ends it at the end of that 100 ms step.
  const int64_t t0 = beginQuestion(1, 1, 0, {0, 1, 2, 3});
  tl().runFor(500);
  tl().move(300, 200);
  ASSERT_TRUE(tl().runUntil([&] { return w().lab("TxtQ5").Text() == helpText; }));
  tl().runFor(50);
  tl().move(400, 300);
  ASSERT_TRUE(runUntilIdle("ThrDrill1In"));
  EXPECT_EQ(tl().first("TxtQ5", kCr + morvane(0), t0), t0 + 1500);
  EXPECT_EQ(tl().first("pointer", "shown", t0), t0 + 1500);
}

// After a drill's first answer, right or wrong: no ready cue, and each count that is not 0 on its counter at once.
TEST_F(QuestionTest, TheLaterQuestionsOfADrillShowTheCountsAndNoReadyCue) {
  struct Case {
    int wrong, right;
    const char* wrongText;  // the counters as the question shows them; a count of 0 leaves its counter as it is
    const char* rightText;
  };
  const Case cases[] = {{2, 0, "2", "0"}, {0, 3, "2", "3"}, {1, 1, "1", "1"}};
  startAtMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wrong) + " wrong, " + std::to_string(c.right) + " right");
    w().WrongScore = c.wrong;
    w().RightScore = c.right;
    const int64_t t0 = askQuestion(1, 1, 0, {0, 1, 2, 3});
    EXPECT_TRUE(tl().of("sound RECON02.WAV", t0).empty());
    for (const auto& [counter, count, text] :
         {std::tuple{"TxtWrongScore", c.wrong, c.wrongText}, std::tuple{"TxtRightScore", c.right, c.rightText}}) {
      if (count != 0) {
        EXPECT_EQ(tl().first(counter, text, t0), t0) << counter;
      } else {
        EXPECT_TRUE(tl().of(counter, t0).empty()) << counter;
      }
      EXPECT_EQ(labelNamed(w(), counter).Text(), text) << counter;
    }
  }
}

TEST_F(QuestionTest, TheShuffleCanPutAnyItemOnAnyCardAndTheRightCardAnywhere) {
  // A table of draws: the right place 0 and 3, the category's last item on the first card and its first on the
  // last; every category's item count.
  struct Case {
    int cat, right;
    std::vector<int> cards;
  };
  const std::vector<Case> cases = {{1, 0, {11, 0, 5, 6}}, {5, 3, {1, 2, 3, 9}}, {6, 2, {14, 13, 12, 0}},
                                   {3, 1, {10, 4, 0, 7}}};
  startAtMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE("cat " + std::to_string(c.cat));
    askQuestion(c.cat, 1, c.right, c.cards);
    const char* labels[] = {"TxtQ1", "TxtQ2", "TxtQ3", "TxtQ4"};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(labelNamed(w(), labels[n]).Text(), kCr + kCr + english(c.cards[size_t(n)]));
    EXPECT_EQ(w().answer, labelNamed(w(), labels[c.right]).Text());
    EXPECT_EQ(w().lab("TxtQ5").Text(), kCr + morvane(c.cards[size_t(c.right)]));
    EXPECT_EQ(pf::Random::get().scriptLeft(), 0u) << "the question drew exactly the scripted values";
  }
}

}  // namespace
}  // namespace talvore::testing::drilltests
