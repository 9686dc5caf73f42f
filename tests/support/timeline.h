// A timeline of what the learner would see and hear: after every turn of the event loop it samples the controls
// and threads a test names, and it collects the sounds of the harness's sound log at their own times.
//
// A lesson test names what it watches once, after the course started (ScenarioTest::watch is the place):
//
//   tl.watchBackdrop("cnvHolImg");      // key "cnvHolImg": "picture" or "nil", and the picture itself
//   tl.watchVisible("MoviePlayer2");    // key "MoviePlayer2.visible": "1" or "0"
//   tl.watchText("LabEng");             // key "LabEng": the label's text
//   tl.watchThread("ThrHolNext");       // key "ThrHolNext": "running" or "idle"
//   tl.watchSounds({"CHIRP.WAV"});      // only these sounds ("sound CHIRP.WAV": its volume); all by default
//
// and then drives the course through the timeline (runFor, runUntil, click) and asks what changed when:
//
//   EXPECT_EQ(tl.first("LabEng", "Well met", t0), t0 + 600);
//   expectPictures(tl, t0, {{"cnvHol", media::HOL_03, 50}, ...});
//   expectSounds(tl, t0, {{"CHIRP.WAV", 0, 50}});
//
// The page ("page": PagePanel1's value) and the pointer ("pointer": "shown" or "hidden") are always watched.
// A member of a control set is watched as name and index; its keys then start "name(index)".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/media/picture.h"
#include "platform/ui/controls.h"

namespace talvore {
class MAIN;
}

namespace talvore::testing {

// One change seen after a turn of the event loop: a key and its new value (`pic` for a watched picture), or a
// sound started ("sound <file>", its volume as text).
struct Change {
  int64_t t;
  std::string key;
  std::string text;
  pf::PicturePtr pic;
};

class Timeline {
 public:
  Timeline(class MAIN& w, pf::Harness& h);

  // --- What to watch. Each starts with the present value, recorded as a change at the present time. ---------------
  void watchBackdrop(std::string_view canvas, int32_t index = pf::kNoIndex);
  void watchVisible(std::string_view control, int32_t index = pf::kNoIndex);  // "<key>.visible"
  void watchEnabled(std::string_view control, int32_t index = pf::kNoIndex);  // "<key>.enabled"
  void watchText(std::string_view label, int32_t index = pf::kNoIndex);
  void watchMovie(std::string_view player);     // "<name>.movie": "1" while it holds a movie, else "0"
  void watchMovieFile(std::string_view player);  // "<name>.file": the movie's file name, or ""
  void watchPlaying(std::string_view player);   // "<name>.playing": "1" or "0"
  void watchBorder(std::string_view player);    // "<name>.border": "1" or "0"
  void watchThread(std::string_view thread);    // "<name>": "running" or "idle"
  // Anything else (a property of MAIN, a pixel): a text or a picture under a key of the test's choosing.
  void watchValue(std::string key, std::function<std::string()> value);
  void watchPicture(std::string key, std::function<pf::PicturePtr()> picture);
  // Sounds: every sound of the log (the default), or only the sounds of these files.
  void watchSounds();
  void watchSounds(std::initializer_list<std::string> files);

  // The key of a control as the watchers name it: "name", or "name(index)" for a member of a control set.
  static std::string keyOf(std::string_view name, int32_t index = pf::kNoIndex);

  // --- Driving ------------------------------------------------------------------------------------------------------
  // Records what changed since the last sample, at the clock's time, and the sounds started since (at their own
  // times).
  void sample();
  // Runs until `pred` holds (checked after every turn) or the limit passes; true if it held.
  bool runUntil(const std::function<bool()>& pred, int64_t limitMs = 600'000);
  void runFor(int64_t ms);
  // Runs until the program quits; the time it quit, or nullopt if it did not within the limit.
  std::optional<int64_t> runUntilQuit(int64_t limitMs = 60'000);
  void click(int x, int y);
  void move(int x, int y);

  // --- Queries ------------------------------------------------------------------------------------------------------
  const std::vector<Change>& changes() const { return changes_; }
  // The first change of `key` to `text` at or after `from`.
  std::optional<int64_t> first(const std::string& key, const std::string& text, int64_t from = 0) const;
  // The first change of `key` to the picture `pic` (nullptr: to no picture) at or after `from`.
  std::optional<int64_t> firstPic(const std::string& key, const pf::PicturePtr& pic, int64_t from = 0) const;
  // The changes of `key` at or after `from`.
  std::vector<Change> of(const std::string& key, int64_t from = 0) const;
  // The value of `key` as it was after the last turn at or before `t`.
  std::optional<Change> at(const std::string& key, int64_t t) const;
  // The sounds started at or after `from` ("sound <file>", volume), in the order they started.
  std::vector<Change> sounds(int64_t from = 0) const;

 private:
  struct Probe {
    std::string key;
    std::function<std::string()> text;
    std::function<pf::PicturePtr()> pic;
    bool seen = false;
    std::string lastText;
    pf::PicturePtr lastPic;
  };
  void add(Probe p);
  bool record(Probe& p, int64_t now);
  bool soundWatched(const std::string& file) const;
  // A query about a key that nothing watches would find no change and pass whatever the course did: it fails the
  // test instead.
  void expectWatched(const std::string& key) const;

  class MAIN& w_;
  pf::Harness& h_;
  std::vector<Probe> probes_;
  std::vector<Change> changes_;
  size_t soundsSeen_ = 0;
  bool allSounds_ = true;
  std::set<std::string> soundFiles_;
};

// A frame or cue expected at a time counted from a sequence's start.
struct PictureStep {
  const char* canvas;  // the key it was watched under
  pf::PicturePtr (*item)();
  int offsetMs;
};
struct SoundStep {
  const char* file;
  int offsetMs;
  int volume;
};

// Each step's picture is first shown at its offset from `origin`.
void expectPictures(const Timeline& tl, int64_t origin, const std::vector<PictureStep>& steps);
// Each step is the next start of its sound from `origin` on, at its offset and volume.
void expectSounds(const Timeline& tl, int64_t origin, const std::vector<SoundStep>& steps);

}  // namespace talvore::testing
