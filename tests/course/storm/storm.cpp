#include "course/storm/storm.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/core/random.h"
#include "platform/media/live_count.h"
#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"
#include "shell/main_window.h"

namespace talvore::testing::storm {

namespace {

// The longest a thread control may run: the credits take 34 s, a drill question with its help pause a few
// seconds, the longest video of the demo content well under a minute.
constexpr int64_t kMaxRunMs = 3 * 60'000;
constexpr size_t kTailLength = 25;
constexpr int64_t kMoodMs = 5 * 60'000;

// The threads that only a thread starts (the pages' entry threads and the end of a drill question); every other
// one is started by a click.
const std::set<std::string> kHandOvers = {"ThrStart",    "ThrMain1",   "ThrHol1",         "ThrPhoneIn",
                                          "ThrDrill1In", "ThrScoreIn", "ThrDrill1Reload", "ThrDrill2Reload"};

// The threads that wait for a video, and the player each waits on.
constexpr std::pair<const char*, const char*> kVideoWaits[] = {{"ThrHolTutor", "MoviePlayer2"},
                                                               {"ThrPhonePlayer1", "MoviePlayer3"},
                                                               {"ThrPhonePlayer4", "MoviePlayer3"},
                                                               {"ThrScoreIn", "MoviePlayer4"}};

std::string seconds(int64_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f s", double(ms) / 1000.0);
  return buf;
}

bool running(const pf::Thread& t) { return t.State() != pf::Thread::kNotRunning; }

}  // namespace

LiveObjects LiveObjects::now() {
  return {pf::LiveCount<pf::Picture>::live(), pf::LiveCount<pf::Sound>::live(), pf::LiveCount<pf::Movie>::live()};
}

std::string LiveObjects::text() const {
  return std::to_string(pictures) + " pictures, " + std::to_string(sounds) + " sounds, " + std::to_string(movies) +
         " movies";
}

std::string Figures::text() const {
  std::ostringstream os;
  os << events << " events (" << clicks << " clicks, " << moves << " moves), " << starts << " thread starts, "
     << probes << " dead-end probes; pages seen:";
  for (int p : pages) os << ' ' << p;
  std::string idle;
  int all = 0;
  for (const layout::ControlSpec& s : layout::kControls) {
    if (s.kind != layout::Kind::Thread) continue;
    ++all;
    if (!threads.count(std::string(s.name))) idle += " " + std::string(s.name);
  }
  os << "; " << threads.size() << " of " << all << " thread controls ran";
  if (!idle.empty()) os << " (not" << idle << ")";
  os << "\n  live at the start: " << atStart.text();
  for (size_t h = 1; h < hourly.size(); ++h) os << "\n  after " << h << " h:        " << hourly[h].text();
  os << "\n  live at the end:   " << atEnd.text() << "\n  live at most:      " << peak.text();
  return os.str();
}

Storm::Storm(class MAIN& w, pf::Harness& h, Config c) : w_(w), h_(h), cfg_(c), rng_(c.seed), spots_(hotSpots(w)) {
  pf::Random::get().seed(c.seed * 7919 + 1);
  pf::Random::get().script({});
  pageCanvas_.assign(layout::kPanelCount, nullptr);
  for (const layout::ControlSpec& s : layout::kControls) {
    if (s.kind != layout::Kind::Canvas || !s.parent.empty() || s.page < 0 || s.page >= layout::kPanelCount) continue;
    if (!pageCanvas_[size_t(s.page)]) pageCanvas_[size_t(s.page)] = w.controlNamed(s.name, s.index);
  }
  changeMood();
  fig_.atStart = fig_.peak = LiveObjects::now();
}

// ---- Driving ---------------------------------------------------------------------------------------------------

// The storm favours some hot spots and neglects others, and changes its mind every few course minutes: so one
// stretch browses a category's items while another keeps leaving pages. On some pages (each page one mood in two)
// it stays: it all but ignores the hot spots that, as the storm has seen so far, nearly always lead from that page
// to another. So it also answers whole drills and reaches the score page.
void Storm::changeMood() {
  constexpr double kWeights[] = {0.25, 1.0, 4.0};
  weights_.clear();
  for (const HotSpot& s : spots_) {
    if (!weights_.count(s.family())) weights_[s.family()] = kWeights[rng_() % 3];
  }
  for (bool& stay : staying_) stay = rng_() % 2 == 0;
  nextMood_ = h_.now() + kMoodMs;
}

double Storm::weight(const HotSpot& s, int page) {
  const Leads& l = leads_[{s.family(), page}];
  const bool leaves = l.starts >= 2 && l.leaves * 10 >= l.starts * 8;
  return staying_[size_t(page)] && leaves ? 0.02 : weights_.at(s.family());
}

bool Storm::run() {
  const int64_t end = h_.now() + cfg_.stormMs;
  while (failure_.empty() && h_.now() < end) {
    if (h_.now() >= nextMood_) changeMood();
    wait(drawDelay());
    if (failure_.empty()) randomEvent(false);
  }
  fig_.atEnd = LiveObjects::now();
  return failure_.empty();
}

bool Storm::finish() {
  phase_ = Phase::Leaving;
  const int64_t leaveLimit = h_.now() + 10 * 60'000;
  while (failure_.empty() && !exitRunning()) {
    if (h_.now() > leaveLimit) {
      fail("no exit button took a click within ten minutes");
      break;
    }
    wait(drawDelay());
    if (!failure_.empty() || exitRunning()) break;
    std::optional<Point> exit = exitButtonPoint();
    if (exit && rng_() % 100 < 40) {
      click(*exit, "exit button", true);
    } else {
      randomEvent(false);
    }
  }
  if (!failure_.empty()) return false;

  phase_ = Phase::Exiting;
  fig_.exitClickAt = h_.now();
  const int64_t quitLimit = h_.now() + 60'000;
  while (failure_.empty() && !h_.loop().quitting()) {
    if (h_.now() > quitLimit) {
      fail("the program did not end within a minute of the exit click");
      break;
    }
    wait(int64_t(rng_() % 1500));
    if (failure_.empty() && !h_.loop().quitting()) randomEvent(false);
  }
  if (!failure_.empty()) return false;
  fig_.quitAt = h_.now();
  if (h_.loop().exitStatus() != 0) {
    fail("the program ended with status " + std::to_string(h_.loop().exitStatus()));
  } else if (!exitEndedIt_) {
    fail("the program ended outside its exit sequence");
  } else if (w_.PagePanel1().Value() != 2) {
    fail("the program ended on page " + std::to_string(w_.PagePanel1().Value()) + ", not on the exit page");
  }
  return failure_.empty();
}

void Storm::wait(int64_t ms) {
  if (!failure_.empty() || h_.loop().quitting()) return;
  runTo(h_.now() + ms);
  afterEvent();
}

void Storm::runTo(int64_t end) {
  auto& loop = h_.loop();
  while (failure_.empty() && !loop.quitting()) {
    const bool more = loop.turn(end);
    afterTurn();
    if (!more || h_.now() > end) break;
  }
  if (!loop.quitting() && h_.now() < end) h_.backend().advanceTo(end);
}

int64_t Storm::drawDelay() {
  const uint64_t r = rng_() % 100;
  if (r < 35) return int64_t(rng_() % 80);
  if (r < 65) return 80 + int64_t(rng_() % 620);
  if (r < 90) return 700 + int64_t(rng_() % 3300);
  return 4000 + int64_t(rng_() % 21000);
}

void Storm::randomEvent(bool allowExit) {
  const uint64_t r = rng_() % 100;
  auto spotOrAnywhere = [&] {
    std::optional<Point> p = hotSpotPoint(allowExit);
    return p ? *p : anywhere(allowExit);
  };
  if (r < 55) {
    click(spotOrAnywhere(), "hot spot");
  } else if (r < 65) {
    click(anywhere(allowExit), "anywhere");
  } else if (r < 75) {
    const Point p = spotOrAnywhere();
    click(p, "double click");
    wait(30 + int64_t(rng_() % 220));
    click(p, "double click, second");
  } else if (r < 80) {
    const int n = 3 + int(rng_() % 4);
    for (int k = 0; k < n && failure_.empty(); ++k) {
      if (k > 0) wait(int64_t(rng_() % 120));
      click(spotOrAnywhere(), "burst " + std::to_string(k + 1) + "/" + std::to_string(n));
    }
  } else {
    const int n = 1 + int(rng_() % 4);
    for (int k = 0; k < n && failure_.empty(); ++k) {
      if (k > 0) wait(10 + int64_t(rng_() % 190));
      move(Point{int(rng_() % pf::Window::Width), int(rng_() % pf::Window::Height)});
    }
  }
}

// A hot spot is chosen by its family (a control set, or the controls whose names differ only in their number, as
// the 34 sound buttons), so that a page of many buttons of one kind does not keep the storm on that page.
std::optional<Point> Storm::hotSpotPoint(bool allowExit) {
  std::vector<const HotSpot*> shown;
  std::map<std::string, int> perFamily;
  for (const HotSpot& s : spots_) {
    if ((allowExit || !s.ends()) && s.control->shown()) {
      shown.push_back(&s);
      ++perFamily[s.family()];
    }
  }
  const int page = w_.PagePanel1().Value();
  std::vector<double> weights;
  for (const HotSpot* s : shown) weights.push_back(weight(*s, page) / perFamily[s->family()]);
  while (!shown.empty()) {
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    const size_t k = pick(rng_);
    if (std::optional<Point> p = randomReachablePoint(w_, *shown[k]->control, rng_)) return p;
    shown.erase(shown.begin() + std::ptrdiff_t(k));
    weights.erase(weights.begin() + std::ptrdiff_t(k));
  }
  return std::nullopt;
}

Point Storm::anywhere(bool allowExit) {
  Point p{0, 0};
  for (int k = 0; k < 20; ++k) {
    p = Point{int(rng_() % pf::Window::Width), int(rng_() % pf::Window::Height)};
    if (allowExit) return p;
    const pf::Control* c = w_.hitTest(p.x, p.y);
    const bool ends = std::any_of(spots_.begin(), spots_.end(), [&](const HotSpot& s) { return s.control == c && s.ends(); });
    if (!ends) return p;
  }
  return p;
}

std::optional<Point> Storm::exitButtonPoint() {
  for (const HotSpot& s : spots_) {
    if (s.spec->name != "btnExit" && s.spec->name != "btnExit2") continue;
    if (std::optional<Point> p = reachablePoint(w_, *s.control)) return p;
  }
  return std::nullopt;
}

void Storm::click(Point p, const std::string& note, bool deliberateExit) {
  if (!failure_.empty() || h_.loop().quitting()) return;
  // The exit buttons and the logo's shield end the storm: only the end clicks them, and the logo never.
  const pf::Control* target = w_.hitTest(p.x, p.y);
  for (const HotSpot& s : spots_) {
    if (s.control != target || !s.ends()) continue;
    const bool logo = s.spec->name == "cnvMoviePlayer1";
    if (logo || (!deliberateExit && phase_ != Phase::Exiting)) return;
  }
  Event e{eventIndex_++, h_.now(), true, p, describeTarget(w_, p), note};
  if (target && target->onMouseDown) probeNeeded_ = true;
  std::set<const pf::Thread*> before;
  for (const auto& t : w_.threads()) {
    if (running(*t)) before.insert(t.get());
  }
  ++fig_.events;
  ++fig_.clicks;
  tail_.push_back(e);
  if (tail_.size() > kTailLength) tail_.pop_front();
  const int pageBefore = w_.PagePanel1().Value();
  h_.click(p.x, p.y);
  afterTurn();
  // What the click started, and whether another page follows before the course waits again (a click that starts
  // nothing changes nothing here).
  for (const auto& t : w_.threads()) {
    if (!running(*t) || before.count(t.get())) continue;
    for (const HotSpot& s : spots_) {
      if (s.control != target) continue;
      leading_ = {s.family(), pageBefore};
      ++leads_[leading_].starts;
    }
    break;
  }
  if (phase_ == Phase::Exiting && failure_.empty()) {
    for (const auto& t : w_.threads()) {
      if (running(*t) && !before.count(t.get()) && !kHandOvers.count(t->name())) {
        fail("a click on " + e.target + " started " + t->name() + " while the exit sequence runs");
        break;
      }
    }
  }
  if (cfg_.traceFrom >= 0 && e.index >= cfg_.traceFrom) {
    std::printf("#%lld %s click %d,%d on %s (%s)\n    %s\n", (long long)e.index, seconds(e.at).c_str(), p.x, p.y,
                e.target.c_str(), note.c_str(), state().c_str());
  }
  afterEvent();
}

void Storm::move(Point p) {
  if (!failure_.empty() || h_.loop().quitting()) return;
  Event e{eventIndex_++, h_.now(), false, p, "", "move"};
  ++fig_.events;
  ++fig_.moves;
  tail_.push_back(e);
  if (tail_.size() > kTailLength) tail_.pop_front();
  h_.move(p.x, p.y);
  afterTurn();
  if (cfg_.traceFrom >= 0 && e.index >= cfg_.traceFrom) {
    std::printf("#%lld %s move %d,%d\n    %s\n", (long long)e.index, seconds(e.at).c_str(), p.x, p.y,
                state().c_str());
  }
  afterEvent();
}

// ---- Checks ----------------------------------------------------------------------------------------------------

bool Storm::exitRunning() const { return running(w_.thr("ThrStop")) || running(w_.thr("ThrStop2")); }

void Storm::afterTurn() {
  if (!failure_.empty()) return;
  const int64_t now = h_.now();
  if (h_.loop().quitting()) {
    if (phase_ != Phase::Exiting) {
      fail("the program ended during the storm, with status " + std::to_string(h_.loop().exitStatus()));
    }
    // The exit sequence ends in the turn that quits: it ran when that turn began.
    exitEndedIt_ = exitRanLastTurn_;
    return;
  }
  exitRanLastTurn_ = exitRunning();

  // One page, and its canvas shown.
  const int page = w_.PagePanel1().Value();
  if (page < 0 || page >= layout::kPanelCount) {
    fail("the page panel shows page " + std::to_string(page));
    return;
  }
  if (pageCanvas_[size_t(page)] && !pageCanvas_[size_t(page)]->shown()) {
    fail("page " + std::to_string(page) + " is shown without its canvas");
    return;
  }
  if (!leading_.first.empty() && page != leading_.second && page != 2) {
    ++leads_[leading_].leaves;
    leading_ = {};
  }
  if (page != lastPage_) {
    lastPage_ = page;
    probeNeeded_ = true;
    fig_.pages.insert(page);
  }

  // Every thread ends within a few minutes.
  bool any = false;
  for (const auto& t : w_.threads()) {
    if (running(*t)) {
      any = true;
      auto [it, fresh] = runningSince_.try_emplace(t.get(), now);
      if (fresh) {
        fig_.threads.insert(t->name());
        ++fig_.starts;
        probeNeeded_ = true;
      }
      if (now - it->second > kMaxRunMs) {
        fail(t->name() + " has run since " + seconds(it->second));
        return;
      }
    } else if (runningSince_.erase(t.get())) {
      videoStarted_.erase(t.get());
      // A tutor video that did not open ends the mode with the flag of the wait still up and the pointer hidden.
      if (t->name() == "ThrHolTutor" && w_.runvideo == 1) tutorLeftPointerHidden_ = true;
    }
  }

  // A video wait only while its player plays.
  for (const auto& [thread, player] : kVideoWaits) {
    const pf::Thread* t = w_.threadNamed(thread);
    const auto* p = static_cast<const pf::MoviePlayer*>(w_.controlNamed(player));
    if (!running(*t)) continue;
    if (p->isPlaying()) {
      videoStarted_[t] = true;
    } else if (videoStarted_[t] && w_.runvideo == 1) {
      fail(std::string(thread) + " waits for its video, but " + player + " does not play");
      return;
    }
  }

  if (!any) leading_ = {};

  // The pointer whenever nothing runs.
  const bool pointer = w_.MouseCursor() == pf::Cursor::Standard && h_.backend().cursorVisible();
  if (pointer) tutorLeftPointerHidden_ = false;
  if (!any && !pointer && !tutorLeftPointerHidden_) {
    fail("no thread runs and the pointer is hidden");
    return;
  }

  // The exit page, once an exit sequence shows it, stays.
  if (phase_ == Phase::Exiting) {
    if (page == 2 && exitRunning()) {
      exitPageShown_ = true;
    } else if (exitPageShown_ && page != 2) {
      fail("the exit page gave way to page " + std::to_string(page));
      return;
    }
  }

  // What is held.
  const LiveObjects live = LiveObjects::now();
  fig_.peak.pictures = std::max(fig_.peak.pictures, live.pictures);
  fig_.peak.sounds = std::max(fig_.peak.sounds, live.sounds);
  fig_.peak.movies = std::max(fig_.peak.movies, live.movies);
  if (now >= nextHour_) {
    fig_.hourly.push_back(live);
    nextHour_ += 3'600'000;
  }
}

void Storm::afterEvent() {
  if (!failure_.empty() || h_.loop().quitting() || !cfg_.probeDeadEnds || !probeNeeded_) return;
  for (const auto& t : w_.threads()) {
    if (running(*t)) return;
  }
  ++fig_.probes;
  std::string tried;
  if (!startsSomething(tried)) {
    fail("dead end: no hot spot of page " + std::to_string(w_.PagePanel1().Value()) + " starts anything (" +
         (tried.empty() ? "none can be clicked" : "tried " + tried) + ")");
    return;
  }
  probeNeeded_ = false;
}

// Clicks, in a copy of the process, every hot spot of the page that a click reaches (but the exit buttons) until
// one starts a thread, shows another page or ends the program.
bool Storm::startsSomething(std::string& tried) {
  std::vector<Point> points;
  for (const HotSpot& s : spots_) {
    if (s.ends() || !s.control->Enabled()) continue;
    if (std::optional<Point> p = reachablePoint(w_, *s.control)) {
      points.push_back(*p);
      tried += (tried.empty() ? "" : " ") + s.label();
    }
  }
  if (points.empty()) return false;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    tried += "; the probe could not fork";
    return false;
  }
  if (pid == 0) {
    int code = 1;
    try {
      const int page = w_.PagePanel1().Value();
      for (const Point& p : points) {
        w_.mouseDown(p.x, p.y);
        bool started = w_.PagePanel1().Value() != page || h_.loop().quitting();
        for (const auto& t : w_.threads()) started = started || running(*t);
        if (started) {
          code = 0;
          break;
        }
      }
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) tried += "; the probe itself failed";
  return false;
}

std::string Storm::state() const {
  std::ostringstream os;
  os << "page " << w_.PagePanel1().Value() << ", pointer "
     << (w_.MouseCursor() == pf::Cursor::Standard ? "shown" : "hidden") << ", cat " << w_.cat << ", i " << w_.i
     << ", runvideo " << w_.runvideo << ", running:";
  bool any = false;
  for (const auto& t : w_.threads()) {
    if (!running(*t)) continue;
    any = true;
    os << ' ' << t->name();
    auto it = runningSince_.find(t.get());
    if (it != runningSince_.end()) os << " (since " << seconds(it->second) << ")";
  }
  if (!any) os << " none";
  for (const char* player : {"MoviePlayer1", "MoviePlayer2", "MoviePlayer3", "MoviePlayer4"}) {
    if (static_cast<const pf::MoviePlayer*>(w_.controlNamed(player))->isPlaying()) os << ", " << player << " plays";
  }
  return os.str();
}

void Storm::fail(const std::string& what) {
  if (!failure_.empty()) return;
  std::ostringstream os;
  os << "storm seed " << cfg_.seed << ", after event #" << (eventIndex_ - 1) << ", at " << seconds(h_.now())
     << ": " << what << "\n  state: " << state() << "\n  the last events:\n";
  for (const Event& e : tail_) {
    os << "    #" << e.index << ' ' << seconds(e.at) << ' ' << (e.click ? "click " : "move ") << e.p.x << ','
       << e.p.y;
    if (e.click) os << " on " << e.target;
    os << " (" << e.note << ")\n";
  }
  const int64_t from = std::max<int64_t>(0, eventIndex_ - int64_t(kTailLength));
  os << "  replay: TALVORE_STORM_SEED=" << cfg_.seed << " TALVORE_STORM_MS=" << cfg_.stormMs
     << " TALVORE_STORM_TRACE=" << from << " build/bin/course_tests --gtest_filter='StormFixture.Replay'";
  failure_ = os.str();
}

}  // namespace talvore::testing::storm
