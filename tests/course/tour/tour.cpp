#include "course/tour/tour.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <numeric>
#include <sstream>

#include "platform/backend/headless/harness.h"
#include "platform/core/random.h"
#include "platform/files/folder_item.h"
#include "shell/app.h"
#include "shell/categories.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "support/controls.h"

namespace talvore::testing::tour {

namespace {

// The main menu's hot spot of each category (Hol's is a single control, the others control sets).
const char* const kHotSpots[8] = {"btnPhrases", "btnMyts", "btnCurses", "btnHol",
                                  "btnCommands", "btnFood", "btnWepons", "btnRituals"};

constexpr int kMenuPage = 1, kVocabularyPage = 3, kPronunciationPage = 4, kDrill1Page = 5, kScorePage = 6,
              kDrill2Page = 7;

// The draws that make one question: its kind, its right card, then the shuffle of the category's items that puts
// `cards` on cards 1 to 4 (the shuffle swaps entry k, from the last down to the second, with one drawn at or
// before it; each draw brings the wanted item to place k).
std::deque<int> questionDraws(const ScriptedQuestion& q, int items) {
  std::vector<int> target = q.cards;
  for (int k = 0; k < items; ++k) {
    if (std::find(q.cards.begin(), q.cards.end(), k) == q.cards.end()) target.push_back(k);
  }
  std::vector<int> list(static_cast<size_t>(items));
  std::iota(list.begin(), list.end(), 0);
  std::deque<int> draws{q.kind, q.right};
  for (int k = items - 1; k >= 1; --k) {
    const int j = int(std::find(list.begin(), list.end(), target[size_t(k)]) - list.begin());
    draws.push_back(j);
    std::swap(list[size_t(k)], list[size_t(j)]);
  }
  return draws;
}

class Tour {
 public:
  Tour(const TourOptions& o, TourReport& r) : o_(o), r_(r) {}

  void run() {
    const CategoryEntry* c = category(o_.focus.cat);
    if (!c) {
      r_.problems.push_back("no category " + std::to_string(o_.focus.cat));
      return;
    }
    items_ = c->items;
    if (!opening() || !vocabulary() || !pronunciation() || !wholeDrill() || !waysBack() || !shortDrill() ||
        !credits()) {
      return;
    }
    exitProgram();
  }

 private:
  class MAIN& w() { return talvore::MAIN(); }
  pf::Harness& h() { return *harness_; }

 public:
  void start() {
    harness_ = std::make_unique<pf::Harness>();
    pf::setResourcesFolder(o_.resources ? *o_.resources : std::string("/nonexistent-talvore-resources"));
    pf::setVolumesRoot(o_.volumes ? *o_.volumes : std::string("/nonexistent-talvore-volumes"));
    media::resetForTests();
    pf::Random::get().script({});
    pf::Random::get().seed(o_.seed);
    startCourse(harness_->backend());
    countStarts();
  }

  void finish() {
    r_.courseMs = h().now();
    for (const pf::SoundLogEntry& e : h().soundLog()) {
      if (!r_.heard(e.name)) r_.sounds.push_back(e.name);
    }
    if (h().loop().quitting()) {
      r_.quit = true;
      r_.exitStatus = h().loop().exitStatus();
    }
    finishCourse();
    media::resetForTests();
    harness_.reset();
    pf::Random::get().script({});
    pf::setResourcesFolder(std::nullopt);
    pf::setVolumesRoot(std::nullopt);
  }

 private:
  // --- Moves ---------------------------------------------------------------------------------------------------

  // Every thread body as the window binds it, with a count of the starts in front: a click "started something"
  // when a thread started, even one that ended within the same turn.
  void countStarts() {
#define MOUSE_DOWN(name)
#define STOP(name)
#define PAINT(name)
#define RUN(name) countStarts(#name, &MAIN::name##_Run);
#include "shell/handlers.def"
#undef MOUSE_DOWN
#undef STOP
#undef PAINT
#undef RUN
  }
  void countStarts(const char* name, void (MAIN::*body)(pf::Thread&)) {
    pf::Thread& t = threadNamed(w(), name);
    class MAIN* win = &w();
    t.setBody([this, win, body, &t] {
      ++starts_;
      (win->*body)(t);
    });
  }

  bool allIdle() {
    for (const auto& t : w().threads()) {
      if (t->State() != pf::Thread::kNotRunning) return false;
    }
    return true;
  }

  std::string running() {
    std::string s;
    for (const auto& t : w().threads()) {
      if (t->State() != pf::Thread::kNotRunning) s += " " + t->name();
    }
    return s;
  }

  bool quitEarly(const std::string& what) {
    if (!h().loop().quitting()) return false;
    r_.problems.push_back(what + ": the program ended (status " + std::to_string(h().loop().exitStatus()) + ")");
    return true;
  }

  // Runs until no thread runs. A step that does not end within the limit is a fault of the course.
  bool settle(const std::string& what) {
    const bool idle = h().runUntil([this] { return h().loop().quitting() || allIdle(); }, o_.stepLimitMs);
    if (quitEarly(what)) return false;
    const int page = w().PagePanel1().Value();
    r_.pages.push_back(page);
    r_.log.push_back(what + " -> page " + std::to_string(page) + " at " + std::to_string(h().now()) + " ms" +
                     (w().MouseCursor() == pf::Cursor::Standard ? "" : " (pointer hidden)"));
    if (!idle) {
      r_.problems.push_back(what + ": still running after " + std::to_string(o_.stepLimitMs) + " ms:" + running());
      return false;
    }
    // A page that waits for the learner shows the pointer, except after a tutor video that could not be opened,
    // until a sequence shows it again.
    if (w().MouseCursor() == pf::Cursor::Standard) {
      pointerExcused_ = false;
    } else if (what == "click btnTutor") {
      pointerExcused_ = true;
    } else if (!pointerExcused_) {
      r_.problems.push_back(what + ": the page waits with the pointer hidden");
    }
    return true;
  }

  // Clicks the middle of a control. Whether the click started anything.
  bool click(const std::string& name, int32_t index = pf::kNoIndex) {
    pf::Control* c = controlOrNull(w(), name, index);
    const std::string label = name + (index == pf::kNoIndex ? "" : "(" + std::to_string(index) + ")");
    if (!c) {
      r_.problems.push_back("no control " + label);
      return false;
    }
    const int x = c->Left() + c->Width() / 2, y = c->Top() + c->Height() / 2;
    if (w().hitTest(x, y) != c) r_.problems.push_back(label + " is not what a click at its middle reaches");
    const uint64_t before = starts_;
    h().click(x, y);
    return starts_ != before || !allIdle() || h().loop().quitting();
  }

  bool expectPage(const std::string& what, std::initializer_list<int> pages) {
    const int page = w().PagePanel1().Value();
    if (std::find(pages.begin(), pages.end(), page) != pages.end()) return true;
    r_.problems.push_back(what + ": on page " + std::to_string(page));
    return false;
  }

  // A click that must start a sequence ending on one of `pages`.
  bool step(const std::string& name, int32_t index, std::initializer_list<int> pages) {
    const std::string what = "click " + name + (index == pf::kNoIndex ? "" : "(" + std::to_string(index) + ")");
    if (!click(name, index)) {
      if (quitEarly(what)) return false;
      r_.problems.push_back(what + ": nothing started");
      return false;
    }
    return settle(what) && expectPage(what, pages);
  }
  bool step(const std::string& name, std::initializer_list<int> pages) { return step(name, pf::kNoIndex, pages); }

  // --- The walk --------------------------------------------------------------------------------------------------

  bool opening() { return settle("opening") && expectPage("opening", {kMenuPage}); }

  bool vocabulary() {
    const int cat = o_.focus.cat;
    if (!step(kHotSpots[cat - 1], cat == 4 ? pf::kNoIndex : 0, {kVocabularyPage})) return false;
    if (!step("btnHolNext", {kVocabularyPage}) || !step("btnHolPrev", {kVocabularyPage})) return false;
    // The shorter way round to the focused item.
    const int item = std::clamp(o_.focus.item, 0, items_ - 1);
    const bool forward = item <= items_ - item;
    for (int n = 0; n < (forward ? item : items_ - item); ++n) {
      if (!step(forward ? "btnHolNext" : "btnHolPrev", {kVocabularyPage})) return false;
    }
    if (w().i != 12 * item) r_.problems.push_back("the vocabulary page is not on item " + std::to_string(item));
    if (!step("btnIllustration", {kVocabularyPage}) || !step("btnTutor", {kVocabularyPage})) return false;
    // More starts nothing on an item without a second recording.
    if (click("btnmore")) {
      if (!settle("click btnmore")) return false;
    } else {
      r_.log.push_back("click btnmore: no second recording");
    }
    return step("btnHolPhone", {kPronunciationPage});
  }

  bool pronunciation() {
    char button[16];  // room for any int, so that the compiler sees nothing cut
    std::snprintf(button, sizeof button, "btnP%02d", std::clamp(o_.focus.phoneme, 0, 33) + 1);
    return step(button, {kPronunciationPage}) && step("btnPronunPhon", {kPronunciationPage}) &&
           step("btnPronunMore", {kPronunciationPage}) && step("btnPronunExam", {kPronunciationPage});
  }

  // Answers the question the drill shows with card `card` (0 to 3); a kind 2 question is chosen and committed.
  // False when the cards take no answer (the tour then leaves the drill by its bar).
  bool answer(int kind, int card, const std::string& what) {
    if (kind == 3) {
      const std::string name = "TxtQ" + std::to_string(6 + card);
      if (!click(name)) return skip(what + ": " + name + " takes no answer");
      return settle(what + " " + name);
    }
    const std::string name = "TxtQ" + std::to_string(1 + card);
    const int answered = w().RightScore + w().WrongScore;
    if (!click(name)) return skip(what + ": " + name + " takes no answer");
    if (!settle(what + " " + name)) return false;
    // A card that names no recording is judged at once, as in a question of kind 1.
    if (kind == 2 && w().RightScore + w().WrongScore == answered && w().PagePanel1().Value() == kDrill1Page) {
      if (!click("cnvDrill1Choose")) return skip(what + ": the choose button takes no answer");
      return settle(what + " cnvDrill1Choose");
    }
    return true;
  }

  bool skip(const std::string& why) {
    r_.skipped.push_back(why);
    r_.log.push_back("skipped: " + why);
    skipped_ = true;
    return false;
  }

  // Leaves a drill page by its bar, to the vocabulary page.
  bool leaveDrill(const std::string& what) {
    const bool drill2 = w().PagePanel1().Value() == kDrill2Page;
    if (step(drill2 ? "btnDrill2Hol" : "btnDrillHol", {kVocabularyPage})) return true;
    r_.problems.push_back(what + ": could not leave the drill");
    return false;
  }

  bool wholeDrill() {
    const std::vector<ScriptedQuestion> qs = firstDrill(items_, std::clamp(o_.focus.item, 0, items_ - 1));
    std::deque<int> draws;
    for (const ScriptedQuestion& q : qs) {
      std::deque<int> d = questionDraws(q, items_);
      draws.insert(draws.end(), d.begin(), d.end());
    }
    pf::Random::get().script(std::move(draws));
    if (!step("btnPhoneDrill", {kDrill1Page, kDrill2Page})) return false;
    for (size_t n = 0; n < qs.size(); ++n) {
      const std::string what = "question " + std::to_string(n + 1);
      const int want = qs[n].kind == 3 ? kDrill2Page : kDrill1Page;
      if (!expectPage(what, {want})) return false;
      skipped_ = false;
      if (!answer(qs[n].kind, qs[n].clicked, what)) {
        pf::Random::get().script({});
        return skipped_ && leaveDrill(what) && step("btnHolPhone", {kPronunciationPage});
      }
      ++r_.drillAnswers;
    }
    r_.scorePage = w().PagePanel1().Value() == kScorePage;
    if (!expectPage("the end of the drill", {kScorePage})) return false;
    return step("btnScorePronun", {kPronunciationPage});
  }

  bool waysBack() { return step("btnPhoneHol", {kVocabularyPage}); }

  // A drill started from the vocabulary page on the seeded draws: one answer, then out by the page's bar.
  bool shortDrill() {
    if (!step("btnHolDrill", {kDrill1Page, kDrill2Page})) return false;
    const bool drill2 = w().PagePanel1().Value() == kDrill2Page;
    // Card 1: in a kind 2 question it is chosen and committed; the next question follows.
    const bool kind2 = !drill2 && w().varQ1.find(".WAV") != std::string::npos;
    skipped_ = false;
    if (!answer(drill2 ? 3 : kind2 ? 2 : 1, 0, "second drill") && !skipped_) return false;
    if (!expectPage("second drill", {kDrill1Page, kDrill2Page})) return false;
    return leaveDrill("second drill") && step("btnCategory", {kMenuPage});
  }

  bool credits() { return step("btnCredits", {kMenuPage}); }

  void exitProgram() {
    if (!click("btnExit", 0)) {
      r_.problems.push_back("click btnExit(0): nothing started");
      return;
    }
    const bool ended = h().runUntil([this] { return h().loop().quitting(); }, o_.stepLimitMs);
    r_.log.push_back("click btnExit(0) -> " + std::string(ended ? "ended" : "still running") + " at " +
                     std::to_string(h().now()) + " ms");
    if (!ended) {
      r_.problems.push_back("the exit sequence did not end the program:" + running());
      return;
    }
    r_.reachedExit = true;
  }

  const TourOptions& o_;
  TourReport& r_;
  std::unique_ptr<pf::Harness> harness_;
  int items_ = 0;
  bool skipped_ = false;
  bool pointerExcused_ = false;
  uint64_t starts_ = 0;
};

}  // namespace

std::vector<ScriptedQuestion> firstDrill(int items, int focusItem) {
  std::vector<ScriptedQuestion> qs;
  for (int n = 0; n < 11; ++n) {
    ScriptedQuestion q;
    q.kind = 1 + n % 3;
    // The focused item and the three after it on the first questions; then four items further on each time.
    const int first = n < 3 ? focusItem : (focusItem + 4 * n) % items;
    for (int k = 0; k < 4; ++k) q.cards.push_back((first + k) % items);
    if (n < 3) {
      q.right = 1 + n;  // the focused item's card is a wrong one, and the tour answers with it
      q.clicked = 0;
    } else {
      q.right = n % 4;
      q.clicked = n % 2 == 1 ? q.right : (q.right + 1) % 4;
    }
    qs.push_back(q);
  }
  return qs;
}

bool TourReport::heard(const std::string& file) const {
  return std::find(sounds.begin(), sounds.end(), file) != sounds.end();
}

std::string TourReport::describe() const {
  std::ostringstream s;
  s << "ended: " << (quit ? "yes, status " + std::to_string(exitStatus) : std::string("no"))
    << ", by the exit button: " << (reachedExit ? "yes" : "no") << ", course time " << courseMs << " ms, "
    << drillAnswers << " answers" << (scorePage ? ", score page" : "") << "\n";
  for (const std::string& p : problems) s << "  problem: " << p << "\n";
  for (const std::string& k : skipped) s << "  skipped: " << k << "\n";
  s << "  steps:\n";
  for (const std::string& l : log) s << "    " << l << "\n";
  return s.str();
}

TourReport runTour(const TourOptions& options) {
  TourReport report;
  Tour tour(options, report);
  tour.start();
  try {
    tour.run();
  } catch (const std::exception& e) {
    report.problems.push_back(std::string("the tour met an error: ") + e.what());
  }
  tour.finish();
  return report;
}

}  // namespace talvore::testing::tour
