// The tour: one scripted walk over the whole course, headless on the virtual clock, the way a learner would take
// it from the opening to the exit. It clicks what a learner clicks, lets each sequence run to its end, and notes
// what it met on the way: the page after every step, anything that did not end, a program that stopped early.
//
// The walk:
//   the opening to the main menu; a category; Next and Previous; on to the focused item; Illustration, Tutor
//   and More on it; the pronunciation page, a sound button and its three options; the drill from there, eleven
//   answers to the score page; back to the pronunciation page, back to the vocabulary page; a second drill from
//   its drill button, one answer and out by the drill page's bar; back to the main menu; the credits; the exit.
//
// It never stops early for a file the course could not open: a step whose sequence ends is a step done, whatever
// it showed. Only a step that cannot be taken (a question whose cards take no answer) is skipped, and the tour
// says so in its log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvore::testing::tour {

// Where the tour lingers: the category it chooses, the item of it that it shows with every mode (and that the
// drill's first three questions ask about), and the sound button it plays. All 0-based except the category.
struct Focus {
  int cat = 1;
  int item = 0;
  int phoneme = 0;
};

struct TourOptions {
  std::optional<std::string> resources;  // nullopt: no resources folder
  std::optional<std::string> volumes;    // nullopt: no content disc
  Focus focus;
  // The random source is seeded with this before the start; the first drill is scripted on top of it.
  uint64_t seed = 20261214;
  // Each step's sequence must end within this much virtual time.
  int64_t stepLimitMs = 5 * 60 * 1000;
};

struct TourReport {
  bool quit = false;    // the program ended
  int exitStatus = -1;  // its status, when it ended
  bool reachedExit = false;  // it ended through the exit button, at the end of the tour
  int64_t courseMs = 0;  // virtual time from the start to the end
  int drillAnswers = 0;  // answers given in the first drill (eleven for a whole one)
  bool scorePage = false;  // the first drill reached the score page
  std::vector<std::string> log;       // one line a step: what was done, the page after it and the time
  std::vector<std::string> skipped;   // steps that could not be taken, and why
  std::vector<std::string> problems;  // what a learner would call a fault: empty for a good tour
  // Pages seen after each step, in order (PagePanel1's value).
  std::vector<int> pages;
  // The sounds started, by file name, each once, in the order first heard.
  std::vector<std::string> sounds;
  bool heard(const std::string& file) const;

  bool ok() const { return problems.empty() && quit && exitStatus == 0 && reachedExit; }
  // Everything above as text, for a failing test's message.
  std::string describe() const;
};

// Runs the whole tour on a fresh course (the headless backend, the given content), and lets the course go again.
// Nothing outside the report is left changed but the random source.
TourReport runTour(const TourOptions& options);

// The random draws for the first drill: eleven questions of kinds 1, 2, 3 in turn, the focused item on the first
// card of the first three (which are answered wrong, on that card), answered right and wrong in turn after that.
struct ScriptedQuestion {
  int kind;         // 1 to 3
  int right;        // the right card, 0 to 3
  int clicked;      // the card the tour answers with, 0 to 3
  std::vector<int> cards;  // the items on cards 1 to 4 (0-based)
};
std::vector<ScriptedQuestion> firstDrill(int items, int focusItem);

}  // namespace talvore::testing::tour
