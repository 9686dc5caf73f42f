// The click storm: random clicks and mouse moves at random course times, over every page the clicks reach, with
// the course's invariants checked after every turn of the event loop and after every event.
//
// From a seed the storm draws its events (a click on a hot spot of the shown page more often than anywhere else,
// double clicks and bursts of clicks, moves) and the waits between them, and seeds the course's own random source,
// so that one seed always plays the same storm. Checked:
//   - exactly one page shown (the panel's value names a page, and that page's canvas is shown);
//   - no thread control runs longer than a few course minutes, and a thread that waits for its video does so only
//     while the video's player plays;
//   - whenever no thread runs, the pointer is shown (except after a tutor video that failed to open, which leaves
//     it hidden), and a click on some hot spot of the page starts something (no dead end; the exit buttons do not
//     count);
//   - at the end, once an exit button took its click: no click starts anything any more, the exit page stays shown
//     once shown, and the program ends with status 0 from inside its exit sequence.
// The exit buttons and the logo's click shield are left alone until the end, so that the storm runs its whole
// length.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "course/storm/hot_spots.h"
#include "platform/backend/headless/harness.h"

namespace talvore {
class MAIN;
}

namespace talvore::testing::storm {

struct Config {
  uint64_t seed = 1;
  int64_t stormMs = 180'000;  // the random phase, in course time
  bool probeDeadEnds = true;  // the no-dead-end check (forks a probe whenever the course waits)
  int64_t traceFrom = -1;     // prints every event from this index on, with the state after it
};

// What the storm holds of pictures, sounds and movies (the media catalogue's, the pages', anyone's).
struct LiveObjects {
  int64_t pictures = 0, sounds = 0, movies = 0;
  static LiveObjects now();
  std::string text() const;
};

struct Figures {
  int64_t events = 0, clicks = 0, moves = 0, probes = 0, starts = 0;
  std::set<int> pages;
  std::set<std::string> threads;  // every thread control seen running
  LiveObjects atStart;            // when the storm starts, the course just opened
  std::vector<LiveObjects> hourly;  // at the start of every course hour
  LiveObjects peak;               // the most of each, at any turn
  LiveObjects atEnd;              // at the end of the random phase
  int64_t exitClickAt = -1, quitAt = -1;
  std::string text() const;
};

class Storm {
 public:
  Storm(class MAIN& w, pf::Harness& h, Config c);

  // The random phase. False at the first broken invariant (failure() says which and how to replay it).
  bool run();
  // The end: the storm goes on, clicking an exit button now and then, until one takes the click; then goes on
  // clicking until the program ends. False if an invariant breaks or the program does not end with status 0
  // through its exit sequence.
  bool finish();

  const std::string& failure() const { return failure_; }
  const Figures& figures() const { return fig_; }

 private:
  enum class Phase { Storm, Leaving, Exiting };
  struct Event {
    int64_t index;
    int64_t at;
    bool click;
    Point p;
    std::string target;
    std::string note;
  };

  // Runs the loop turn by turn to `end` (or the program's end), checking each turn.
  void runTo(int64_t end);
  // A click; one that would reach an exit button is not sent unless `deliberateExit` (or the exit already runs),
  // and one on the logo's shield never.
  void click(Point p, const std::string& note, bool deliberateExit = false);
  void move(Point p);
  // One random event (several for a double click or a burst), each after its own wait.
  void randomEvent(bool allowExit);
  int64_t drawDelay();
  void changeMood();
  // How often the hot spot is chosen on `page` in the present mood.
  double weight(const HotSpot& s, int page);
  // A reachable point of a random hot spot of the shown page; nullopt if there is none.
  std::optional<Point> hotSpotPoint(bool allowExit);
  Point anywhere(bool allowExit);
  std::optional<Point> exitButtonPoint();
  void wait(int64_t ms);

  // The checks: after every turn, and after every event.
  void afterTurn();
  void afterEvent();
  bool exitRunning() const;
  bool startsSomething(std::string& tried);
  void fail(const std::string& what);
  std::string state() const;

  class MAIN& w_;
  pf::Harness& h_;
  Config cfg_;
  std::mt19937_64 rng_;
  std::vector<HotSpot> spots_;
  std::vector<const pf::Control*> pageCanvas_;
  Phase phase_ = Phase::Storm;

  std::deque<Event> tail_;  // the last events, for the report
  int64_t eventIndex_ = 0;
  std::string failure_;

  // What the checks remember between turns.
  std::map<const pf::Thread*, int64_t> runningSince_;
  std::map<const pf::Thread*, bool> videoStarted_;
  bool tutorLeftPointerHidden_ = false;
  bool probeNeeded_ = true;
  int64_t nextHour_ = 0;
  std::map<std::string, double> weights_;  // how often each family of hot spots is chosen
  int64_t nextMood_ = 0;                    // when the weights are drawn again
  // Of each family clicked on each page: how many of its clicks started something, and how many of those led to
  // another page; and on which pages the present mood stays.
  struct Leads {
    int starts = 0, leaves = 0;
  };
  std::map<std::pair<std::string, int>, Leads> leads_;
  std::pair<std::string, int> leading_;  // the family and page of the click that started what runs now
  std::array<bool, layout::kPanelCount> staying_{};
  bool exitPageShown_ = false;
  bool exitRanLastTurn_ = false;
  bool exitEndedIt_ = false;
  int lastPage_ = -1;
  Figures fig_;
};

}  // namespace talvore::testing::storm
