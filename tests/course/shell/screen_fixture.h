// What the scenario tests of the opening, the main menu, the credits and the exit sequences share: content made
// by code (a resources folder and a small content disc in a temporary folder), a timeline that samples the
// window after every turn of the event loop, and a fixture that starts the course on a chosen content.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/picture.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "support/avi_writer.h"
#include "support/bmp_writer.h"
#include "support/course_fixture.h"
#include "support/wav_writer.h"

namespace talvore::testing::screens {

namespace fs = std::filesystem;

// ---- Content -------------------------------------------------------------------------------------------------

enum class Content {
  Own,     // the resources and the disc below
  NoLogo,  // the same, without the logo video on the disc
  NoDisc,  // the resources below, no content disc at all
  Bare,    // neither a resources folder nor a disc
  Demo,    // the demo content built with the project
};

inline std::string contentName(Content c) {
  switch (c) {
    case Content::Own: return "Own";
    case Content::NoLogo: return "NoLogo";
    case Content::NoDisc: return "NoDisc";
    case Content::Bare: return "Bare";
    case Content::Demo: return "Demo";
  }
  return "?";
}

inline void PrintTo(Content c, std::ostream* os) { *os << contentName(c); }

inline bool hasResources(Content c) { return c != Content::Bare; }
inline bool hasDisc(Content c) { return c == Content::Own || c == Content::NoLogo || c == Content::Demo; }

// The first phrase of the Phrases category on the test disc: line 3 English, line 4 the taught language.
inline constexpr char kPhraseEnglish[] = "Well met";
inline constexpr char kPhraseMorvane[] = "Tagh qaplor";

// Lengths of the test sounds. COMP2 ends between two asks of a 200 ms wait.
inline int soundMs(std::string_view item) {
  if (item == "COMP2") return 450;
  if (item == "music01") return 1000;
  if (item == "MUSIC") return 700;
  return 150;
}

// The thirteen credits slides as the test disc holds them: a flat colour each, 16 by 16, except one that is
// missing and one larger than the window.
struct SlideFile {
  const char* name;
  int offsetMs;  // when it is shown, counted from the click
  pf::Color color;
  int width, height;  // 0: not on the disc
};
inline const std::vector<SlideFile>& slides() {
  static const std::vector<SlideFile> s = {
      {"QZV_1.BMP", 0, {255, 0, 0}, 16, 16},          {"QZV_2.BMP", 3000, {0, 255, 0}, 16, 16},
      {"QZV_3.BMP", 6000, {0, 0, 255}, 16, 16},       {"QZV_4.BMP", 8000, {255, 255, 0}, 16, 16},
      {"QZV_5.BMP", 10000, {0, 255, 255}, 16, 16},    {"QZV_6.BMP", 12000, {255, 0, 255}, 16, 16},
      {"QZV_7.BMP", 14000, {0, 0, 0}, 16, 16},        {"KEVO_01.BMP", 17000, {132, 0, 0}, 16, 16},
      {"KEVO_02.BMP", 20000, {0, 0, 0}, 0, 0},        {"KEVO_03.BMP", 23000, {0, 132, 0}, 16, 16},
      {"KEVO_04.BMP", 26000, {0, 0, 132}, 16, 16},    {"VLD_CRDT.BMP", 29000, {132, 132, 0}, 700, 500},
      {"QZV_8.BMP", 32000, {0, 132, 132}, 16, 16},
  };
  return s;
}
inline constexpr int kCreditsMs = 34000;

inline bool writeFlatBmp(const fs::path& path, int w, int h, pf::Color c) {
  std::vector<uint32_t> px(size_t(w) * h, pf::argb(c));
  fixtures::BmpLayout layout;
  layout.width = w;
  layout.height = h;
  layout.bits = 24;
  return fixtures::writeBmpFile(path.string(), fixtures::encodeBmp(layout, px));
}

inline bool writeToneWav(const fs::path& path, int ms) {
  const int rate = 8000;
  auto samples = fixtures::makeSineTone(fixtures::SineTone{}, rate, 1, size_t(rate) * ms / 1000);
  return fixtures::wav::writeFile(path.string(), fixtures::wavPcm16(samples, 1, rate));
}

// Writes the content of `c` under `root`: "Resources" (every media item: a flat 8 by 8 picture of its own colour,
// and tones of soundMs) and "volumes/Untitled" (the Phrases data file, the credits slides and anthem, the logo).
inline void writeOwnContent(const fs::path& root, Content c) {
  if (hasResources(c)) {
    const fs::path res = root / "Resources";
    fs::create_directories(res);
    int k = 0;
#define PICTURE(item, file)                                                                                    \
  ++k;                                                                                                         \
  ASSERT_TRUE(writeFlatBmp(res / file, 8, 8, pf::RGB(40 + (k * 37) % 200, (k * 91) % 256, (k * 53) % 256)));
#define SOUND(item, file) ASSERT_TRUE(writeToneWav(res / file, soundMs(#item)));
#include "shell/media.def"
#undef PICTURE
#undef SOUND
  }
  if (c != Content::Own && c != Content::NoLogo) return;
  const fs::path disc = root / "volumes" / "Untitled";
  for (const char* d : {"DATAFILE", "FIN_IMS2", "WAV", "AVI"}) fs::create_directories(disc / d);
  // The Phrases data file: twelve items of twelve lines.
  {
    std::ofstream out(disc / "DATAFILE" / "USEFUL.TXT", std::ios::binary);
    for (int line = 1; line <= 144; ++line) {
      if (line == 3) out << kPhraseEnglish;
      else if (line == 4) out << kPhraseMorvane;
      else out << "line " << line;
      out << "\r\n";
    }
  }
  for (const SlideFile& s : slides()) {
    if (s.width > 0) {
      ASSERT_TRUE(writeFlatBmp(disc / "FIN_IMS2" / s.name, s.width, s.height, s.color));
    }
  }
  ASSERT_TRUE(writeToneWav(disc / "WAV" / "ANTHEM1.WAV", 800));
  if (c == Content::Own) {
    fixtures::AviSpec spec;
    spec.frames = 20;  // two seconds
    ASSERT_TRUE(fixtures::writeAvi((disc / "AVI" / "QZLOGO.AVI").string(), spec));
  }
}

// The lines of a text file of the disc cut at CR LF (line 1 first), for checking what the demo disc says.
inline std::vector<std::string> readDiscLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t start = 0;
  while (!all.empty()) {
    size_t at = all.find("\r\n", start);
    lines.push_back(all.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  return lines;
}

// ---- Timeline ------------------------------------------------------------------------------------------------

// One change seen after a turn of the event loop: a key ("page", "pointer", a canvas's name for its backdrop,
// "<name>.visible", a label's name for its text, "sound <file>") and its new value.
struct Change {
  int64_t t;
  std::string key;
  std::string text;
  pf::PicturePtr pic;
};

class Timeline {
 public:
  Timeline(class MAIN& w, pf::Harness& h) : w_(w), h_(h) {
    probeText("page", [this] { return std::to_string(w_.PagePanel1().Value()); });
    probeText("pointer", [this] {
      return w_.MouseCursor() == pf::Cursor::Standard ? std::string("shown") : std::string("hidden");
    });
    for (const char* c : {"cnvStartsplash", "cnvMain", "cnvExit", "cnvHol", "cnvHolbar", "btnOverPhrases",
                          "btnOverCommands", "CnvCredits", "cnvPronun", "cnvPronunbar", "btnPronunPhon",
                          "btnPronunMore", "btnPronunExam", "cnvPhonebar", "btnP07"}) {
      probePicture(c, [this, c] { return canvas(c).Backdrop(); });
    }
    for (const char* c : {"btnOverPhrases", "btnOverCommands"}) {
      probeText(std::string(c) + ".visible", [this, c] { return std::string(canvas(c).Visible() ? "1" : "0"); });
    }
    for (const char* c : {"MoviePlayer1", "MoviePlayer2", "MoviePlayer3", "MoviePlayer4"}) {
      probeText(std::string(c) + ".visible", [this, c] { return std::string(w_.controlNamed(c)->Visible() ? "1" : "0"); });
    }
    probeText("LabPronun.visible", [this] { return std::string(w_.lab("LabPronun").Visible() ? "1" : "0"); });
    probeText("MoviePlayer1.movie", [this] { return std::string(w_.player("MoviePlayer1").Movie() ? "1" : "0"); });
    probeText("MoviePlayer1.playing",
              [this] { return std::string(w_.player("MoviePlayer1").isPlaying() ? "1" : "0"); });
    probeText("MoviePlayer1.border", [this] { return std::string(w_.player("MoviePlayer1").Border() ? "1" : "0"); });
    for (const char* c : {"Label1", "Label2"}) {
      probeText(c, [this, c] { return static_cast<pf::StaticText&>(*w_.controlNamed(c)).Text(); });
    }
    for (const char* t : {"ThrStart", "ThrMain1", "ThrMain2", "ThrCredits", "ThrStop", "ThrStop2"}) {
      probeText(t, [this, t] {
        return std::string(w_.threadNamed(t)->State() == pf::Thread::kNotRunning ? "idle" : "running");
      });
    }
    sample();
  }

  // Records what changed since the last sample, at the clock's time, and the sounds started since (at their own
  // times).
  void sample() {
    const int64_t now = h_.now();
    for (Probe& p : probes_) {
      std::string text;
      pf::PicturePtr pic;
      if (p.pic) {
        pic = p.pic();
        text = pic ? "picture" : "nil";
      } else {
        text = p.text();
      }
      if (p.seen && text == p.lastText && pic == p.lastPic) continue;
      p.seen = true;
      p.lastText = text;
      p.lastPic = pic;
      changes_.push_back(Change{now, p.key, text, pic});
    }
    const auto& log = h_.soundLog();
    for (; soundsSeen_ < log.size(); ++soundsSeen_) {
      changes_.push_back(Change{log[soundsSeen_].timeMs, "sound " + log[soundsSeen_].name,
                                std::to_string(log[soundsSeen_].volume), nullptr});
    }
  }

  template <class Pred>
  bool runUntil(Pred pred, int64_t limitMs = 600'000) {
    sample();
    return h_.runUntil(
        [&] {
          sample();
          return pred();
        },
        limitMs);
  }
  void runFor(int64_t ms) {
    runUntil([] { return false; }, ms);
  }
  // Runs until the program quits; the time it quit, or nullopt if it did not within the limit.
  std::optional<int64_t> runUntilQuit(int64_t limitMs = 60'000) {
    if (!runUntil([this] { return h_.loop().quitting(); }, limitMs)) return std::nullopt;
    return h_.now();
  }
  void click(int x, int y) {
    h_.click(x, y);
    sample();
  }

  const std::vector<Change>& changes() const { return changes_; }

  // The first change of `key` to `text` (or to picture `pic`) at or after `from`.
  std::optional<int64_t> first(const std::string& key, const std::string& text, int64_t from = 0) const {
    for (const Change& c : changes_) {
      if (c.t >= from && c.key == key && c.text == text) return c.t;
    }
    return std::nullopt;
  }
  std::optional<int64_t> firstPic(const std::string& key, const pf::PicturePtr& pic, int64_t from = 0) const {
    for (const Change& c : changes_) {
      if (c.t >= from && c.key == key && c.pic == pic && c.text == (pic ? "picture" : "nil")) return c.t;
    }
    return std::nullopt;
  }
  // The changes of `key` at or after `from`.
  std::vector<Change> of(const std::string& key, int64_t from = 0) const {
    std::vector<Change> out;
    for (const Change& c : changes_) {
      if (c.t >= from && c.key == key) out.push_back(c);
    }
    return out;
  }
  // The value of `key` as it was after the last turn at or before `t`.
  std::optional<Change> at(const std::string& key, int64_t t) const {
    std::optional<Change> last;
    for (const Change& c : changes_) {
      if (c.t <= t && c.key == key) last = c;
    }
    return last;
  }
  // The sounds started at or after `from`, as "file@volume" keyed by time.
  std::vector<Change> sounds(int64_t from = 0) const {
    std::vector<Change> out;
    for (const Change& c : changes_) {
      if (c.t >= from && c.key.rfind("sound ", 0) == 0) out.push_back(c);
    }
    return out;
  }

 private:
  pf::Canvas& canvas(const char* name) { return static_cast<pf::Canvas&>(*w_.controlNamed(name)); }
  struct Probe {
    std::string key;
    std::function<std::string()> text;
    std::function<pf::PicturePtr()> pic;
    bool seen = false;
    std::string lastText;
    pf::PicturePtr lastPic;
  };
  void probeText(std::string key, std::function<std::string()> f) {
    probes_.push_back(Probe{std::move(key), std::move(f), nullptr});
  }
  void probePicture(std::string key, std::function<pf::PicturePtr()> f) {
    probes_.push_back(Probe{std::move(key), nullptr, std::move(f)});
  }

  class MAIN& w_;
  pf::Harness& h_;
  std::vector<Probe> probes_;
  std::vector<Change> changes_;
  size_t soundsSeen_ = 0;
};

// A frame or cue expected at a time counted from a sequence's start.
struct PictureStep {
  const char* canvas;
  pf::PicturePtr (*item)();
  int offsetMs;
};
struct SoundStep {
  const char* file;
  int offsetMs;
  int volume;
};

inline void expectPictures(const Timeline& tl, int64_t origin, const std::vector<PictureStep>& steps) {
  for (const PictureStep& s : steps) {
    pf::PicturePtr pic = s.item();
    ASSERT_NE(pic, nullptr) << s.canvas << " at " << s.offsetMs;
    auto t = tl.firstPic(s.canvas, pic, origin);
    ASSERT_TRUE(t.has_value()) << s.canvas << " never showed the frame of " << s.offsetMs << " ms";
    EXPECT_EQ(*t - origin, s.offsetMs) << s.canvas;
  }
}

// Each step is the next start of its sound from `origin` on.
inline void expectSounds(const Timeline& tl, int64_t origin, const std::vector<SoundStep>& steps) {
  std::map<std::string, size_t> used;
  for (const SoundStep& s : steps) {
    const std::string key = std::string("sound ") + s.file;
    const auto starts = tl.of(key, origin);
    const size_t n = used[key]++;
    ASSERT_LT(n, starts.size()) << s.file << " did not play at " << s.offsetMs << " ms";
    EXPECT_EQ(starts[n].t - origin, s.offsetMs) << s.file;
    EXPECT_EQ(starts[n].text, std::to_string(s.volume)) << s.file << " at " << s.offsetMs << " ms";
  }
}

// The main menu's opening, counted from its start.
inline std::vector<PictureStep> menuOpeningFrames() {
  return {{"cnvMain", media::MAIN_03, 0},
          {"cnvMain", media::MAIN_02, 250},
          {"cnvMain", media::MAIN_01, 500},
          {"cnvMain", media::MAINB, 750}};
}
inline std::vector<SoundStep> menuOpeningSounds() { return {{"RECON02.WAV", 250, 50}, {"RECON02.WAV", 750, 50}}; }
inline constexpr int kMenuOpeningMs = 750;

// ---- Fixture -------------------------------------------------------------------------------------------------

class ScreenTest : public CourseFixture {
 protected:
  // Starts the course on `c`. False when the demo content is asked for and not built.
  bool startOn(Content c) {
    content_ = c;
    if (c == Content::Demo) {
      if (!demoAvailable()) return false;
      start(demoResources(), demoVolumes());
    } else {
      root_ = fs::temp_directory_path() /
              ("talvore-screens-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
      fs::remove_all(root_);
      fs::create_directories(root_);
      writeOwnContent(root_, c);
      std::optional<std::string> res, vol;
      if (hasResources(c)) res = (root_ / "Resources").string();
      if (c == Content::Own || c == Content::NoLogo) vol = (root_ / "volumes").string();
      start(res, vol);
    }
    tl_ = std::make_unique<Timeline>(w(), h());
    return true;
  }

  void TearDown() override {
    tl_.reset();
    CourseFixture::TearDown();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  Timeline& tl() { return *tl_; }

  // Plays the opening until the main menu waits for the learner. True if it got there.
  bool runToMenu() {
    return tl().runUntil([this] {
      return w().thr("ThrStart").State() == pf::Thread::kNotRunning &&
             w().thr("ThrMain1").State() == pf::Thread::kNotRunning && w().PagePanel1().Value() == 1;
    });
  }

  // Clicks the middle of a control, which must be what the click reaches.
  void clickOn(pf::Control& c) {
    const int x = c.Left() + c.Width() / 2, y = c.Top() + c.Height() / 2;
    EXPECT_EQ(w().hitTest(x, y), &c) << c.Name() << " is not on top at its middle";
    tl().click(x, y);
  }

  // Puts the vocabulary page's entry thread aside: it records when it starts and does nothing else, so that a
  // test of the passage sees the hand-over alone.
  void recordVocabularyEntry() {
    w().thr("ThrHol1").setBody([this] { hol1Starts_.push_back(h().now()); });
  }

  Content content_ = Content::Own;
  fs::path root_;
  std::unique_ptr<Timeline> tl_;
  std::vector<int64_t> hol1Starts_;
};

inline std::string printContent(const ::testing::TestParamInfo<Content>& info) { return contentName(info.param); }

}  // namespace talvore::testing::screens
