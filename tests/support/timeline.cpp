/*
 * Records, against the harness clock, every change of a set of watched values and pictures and
 * every watched sound start, and answers time queries over that record. Each watch wraps a getter
 * in a Probe keyed by a string, and the Probe records its present value at once. sample() polls
 * every Probe and copies new sound-log entries; runUntil, runFor, runUntilQuit, click and move
 * call it so that no turn goes unsampled. The queries scan changes_ and first check that the key
 * is watched.
 */
#include "support/timeline.h"

#include <filesystem>
#include <map>

#include "shell/main_window.h"
#include "support/controls.h"

namespace talvore::testing {

namespace {

// Visible, enabled, movie, playing and border values all record as "1" or "0".
std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

// The page and pointer probes are added here, so both have a change at construction time before
// any test watch.
Timeline::Timeline(class MAIN& w, pf::Harness& h) : w_(w), h_(h) {
  watchValue("page", [this] { return std::to_string(w_.PagePanel1().Value()); });
  watchValue("pointer", [this] {
    return w_.MouseCursor() == pf::Cursor::Standard ? std::string("shown") : std::string("hidden");
  });
}

// A control-set member gets its index in parentheses: ("cnvHol", 3) gives "cnvHol(3)", and
// pf::kNoIndex gives just "cnvHol".
std::string Timeline::keyOf(std::string_view name, int32_t index) {
  std::string key(name);
  if (index != pf::kNoIndex) key += "(" + std::to_string(index) + ")";
  return key;
}

void Timeline::watchBackdrop(std::string_view canvas, int32_t index) {
  // The control is looked up once, now; the lambda keeps the raw pointer and dereferences it on
  // every sample, so the control must stay alive as long as the timeline samples.
  pf::Canvas* c = &canvasNamed(w_, canvas, index);
  watchPicture(keyOf(canvas, index), [c] { return c->Backdrop(); });
}

void Timeline::watchVisible(std::string_view control, int32_t index) {
  pf::Control* c = &controlNamed(w_, control, index);
  watchValue(keyOf(control, index) + ".visible", [c] { return flag(c->Visible()); });
}

void Timeline::watchEnabled(std::string_view control, int32_t index) {
  pf::Control* c = &controlNamed(w_, control, index);
  watchValue(keyOf(control, index) + ".enabled", [c] { return flag(c->Enabled()); });
}

void Timeline::watchText(std::string_view label, int32_t index) {
  pf::StaticText* c = &labelNamed(w_, label, index);
  watchValue(keyOf(label, index), [c] { return c->Text(); });
}

void Timeline::watchMovie(std::string_view player) {
  pf::MoviePlayer* p = &playerNamed(w_, player);
  // Only whether a movie is loaded is recorded, not which one; watchMovieFile records the file
  // name.
  watchValue(std::string(player) + ".movie", [p] { return flag(p->Movie() != nullptr); });
}

void Timeline::watchMovieFile(std::string_view player) {
  pf::MoviePlayer* p = &playerNamed(w_, player);
  watchValue(std::string(player) + ".file", [p] {
    // Only the file name part of the movie's path is kept, and "" stands for no movie.
    return p->Movie() ? std::filesystem::path(p->Movie()->path()).filename().string() : std::string();
  });
}

void Timeline::watchPlaying(std::string_view player) {
  pf::MoviePlayer* p = &playerNamed(w_, player);
  watchValue(std::string(player) + ".playing", [p] { return flag(p->isPlaying()); });
}

void Timeline::watchBorder(std::string_view player) {
  pf::MoviePlayer* p = &playerNamed(w_, player);
  watchValue(std::string(player) + ".border", [p] { return flag(p->Border()); });
}

void Timeline::watchThread(std::string_view thread) {
  pf::Thread* t = &threadNamed(w_, thread);
  watchValue(std::string(thread), [t] {
    return t->State() == pf::Thread::kNotRunning ? std::string("idle") : std::string("running");
  });
}

void Timeline::watchValue(std::string key, std::function<std::string()> value) {
  // A Probe has exactly one getter set; record tells text probes from picture probes by whether
  // `pic` is set.
  add(Probe{std::move(key), std::move(value), nullptr});
}

void Timeline::watchPicture(std::string key, std::function<pf::PicturePtr()> picture) {
  add(Probe{std::move(key), nullptr, std::move(picture)});
}

// Watching every sound clears any file list, so a later watchSounds(files) starts from an empty
// set.
void Timeline::watchSounds() {
  allSounds_ = true;
  soundFiles_.clear();
}

void Timeline::watchSounds(std::initializer_list<std::string> files) {
  // Named files add to those from earlier calls.
  allSounds_ = false;
  soundFiles_.insert(files.begin(), files.end());
}

bool Timeline::soundWatched(const std::string& file) const { return allSounds_ || soundFiles_.count(file) > 0; }

void Timeline::expectWatched(const std::string& key) const {
  // A sound key is "sound " plus the file name, so the six-character prefix is cut off before the
  // file is checked.
  if (key.rfind("sound ", 0) == 0) {
    if (!soundWatched(key.substr(6))) ADD_FAILURE() << "the timeline does not watch the sound of \"" << key << "\"";
    return;
  }
  for (const Probe& p : probes_) {
    if (p.key == key) return;
  }
  ADD_FAILURE() << "the timeline does not watch \"" << key << "\"";
}

void Timeline::add(Probe p) {
  for (const Probe& q : probes_) {
    // A second watch of the same key keeps the first getter and records nothing new.
    if (q.key == p.key) return;  // watched already
  }
  probes_.push_back(std::move(p));
  // The present value is recorded at the present time, so at() and first() can see the state from
  // the moment of watching.
  record(probes_.back(), h_.now());
}

bool Timeline::record(Probe& p, int64_t now) {
  std::string text;
  pf::PicturePtr pic;
  if (p.pic) {
    pic = p.pic();
    // A picture probe is logged as the text "picture" or "nil" plus the pointer itself; a change
    // of picture counts even when the text stays "picture".
    text = pic ? "picture" : "nil";
  } else {
    text = p.text();
  }
  // The first record of a probe always logs, because `seen` starts false; after that, only a
  // differing text or picture pointer logs.
  if (p.seen && text == p.lastText && pic == p.lastPic) return false;
  p.seen = true;
  p.lastText = text;
  p.lastPic = pic;
  changes_.push_back(Change{now, p.key, text, pic});
  return true;
}

void Timeline::sample() {
  const int64_t now = h_.now();
  for (Probe& p : probes_) record(p, now);
  const auto& log = h_.soundLog();
  // soundsSeen_ moves past every log entry, including ones skipped as unwatched, so a later
  // watchSounds call never picks up sounds that played earlier.
  for (; soundsSeen_ < log.size(); ++soundsSeen_) {
    const pf::SoundLogEntry& s = log[soundsSeen_];
    if (!soundWatched(s.name)) continue;
    // A sound keeps the log's own time, not `now`, and its volume becomes the change's text.
    changes_.push_back(Change{s.timeMs, "sound " + s.name, std::to_string(s.volume), nullptr});
  }
}

bool Timeline::runUntil(const std::function<bool()>& pred, int64_t limitMs) {
  // This first sample catches changes the test made directly since the last sample, so they are
  // not stamped with a later turn's time.
  sample();
  return h_.runUntil(
      [&] {
        // Sampling runs before `pred` on each turn, so a predicate that inspects the timeline sees
        // that turn's changes.
        sample();
        return pred();
      },
      limitMs);
}

void Timeline::runFor(int64_t ms) {
  // The predicate never holds, so this always runs the full `ms`.
  runUntil([] { return false; }, ms);
}

std::optional<int64_t> Timeline::runUntilQuit(int64_t limitMs) {
  // The returned time is the clock when quitting was first seen after a turn.
  if (!runUntil([this] { return h_.loop().quitting(); }, limitMs)) return std::nullopt;
  return h_.now();
}

void Timeline::click(int x, int y) {
  h_.click(x, y);
  sample();
}

void Timeline::move(int x, int y) {
  h_.move(x, y);
  sample();
}

std::optional<int64_t> Timeline::first(const std::string& key, const std::string& text, int64_t from) const {
  expectWatched(key);
  for (const Change& c : changes_) {
    // The scan goes in record order and the text must match exactly.
    if (c.t >= from && c.key == key && c.text == text) return c.t;
  }
  return std::nullopt;
}

std::optional<int64_t> Timeline::firstPic(const std::string& key, const pf::PicturePtr& pic, int64_t from) const {
  expectWatched(key);
  for (const Change& c : changes_) {
    // Both the pointer and the text must match, so a nullptr `pic` finds only a change to "nil".
    if (c.t >= from && c.key == key && c.pic == pic && c.text == (pic ? "picture" : "nil")) return c.t;
  }
  return std::nullopt;
}

std::vector<Change> Timeline::of(const std::string& key, int64_t from) const {
  expectWatched(key);
  std::vector<Change> out;
  for (const Change& c : changes_) {
    if (c.t >= from && c.key == key) out.push_back(c);
  }
  return out;
}

std::optional<Change> Timeline::at(const std::string& key, int64_t t) const {
  expectWatched(key);
  std::optional<Change> last;
  for (const Change& c : changes_) {
    // The last matching change in record order wins; with no change at or before `t`, for example
    // before the key was watched, the result is empty.
    if (c.t <= t && c.key == key) last = c;
  }
  return last;
}

std::vector<Change> Timeline::sounds(int64_t from) const {
  std::vector<Change> out;
  for (const Change& c : changes_) {
    // No expectWatched check happens here, since this takes every sound key.
    if (c.t >= from && c.key.rfind("sound ", 0) == 0) out.push_back(c);
  }
  return out;
}

void expectPictures(const Timeline& tl, int64_t origin, const std::vector<PictureStep>& steps) {
  for (const PictureStep& s : steps) {
    pf::PicturePtr pic = s.item();
    // A failed ASSERT returns from this helper, so the steps after it are not checked.
    ASSERT_NE(pic, nullptr) << s.canvas << " at " << s.offsetMs;
    auto t = tl.firstPic(s.canvas, pic, origin);
    ASSERT_TRUE(t.has_value()) << s.canvas << " never showed the frame of " << s.offsetMs << " ms";
    EXPECT_EQ(*t - origin, s.offsetMs) << s.canvas;
  }
}

void expectSounds(const Timeline& tl, int64_t origin, const std::vector<SoundStep>& steps) {
  std::map<std::string, size_t> used;
  for (const SoundStep& s : steps) {
    const std::string key = std::string("sound ") + s.file;
    const auto starts = tl.of(key, origin);
    // `used` counts the steps seen per file, so the second step for "CHIRP.WAV" is checked against
    // that file's second start at or after `origin`.
    const size_t n = used[key]++;
    // Running out of starts for a file fails the test and ends this helper.
    ASSERT_LT(n, starts.size()) << s.file << " did not play at " << s.offsetMs << " ms";
    EXPECT_EQ(starts[n].t - origin, s.offsetMs) << s.file;
    EXPECT_EQ(starts[n].text, std::to_string(s.volume)) << s.file << " at " << s.offsetMs << " ms";
  }
}

}  // namespace talvore::testing
