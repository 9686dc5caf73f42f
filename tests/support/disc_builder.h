// Content made by code for the scenario tests: a small but complete content disc ("volumes/Untitled") and the
// resources folder ("Resources") in a folder of the test's choosing. Every file the course reads is there, small:
// pictures of a few pixels (the drill and score pictures 640 by 480, run-length encoded), short 8-bit tones at 4 kHz,
// tiny AVIs. A test starts in milliseconds.
//
// A lesson test changes the content before the course starts (ScenarioTest::disc() gives the fixture's builder):
//
//   disc().leaveOut("WAV/U002.WAV");                  // no such file
//   disc().corrupt("FIN_IMS2/USEFUL/U003.BMP");        // garbage under the same name
//   disc().truncate("AVI/U001.AVI", 200);              // its first 200 bytes
//   disc().replace("TXTFILES/P01.TXT", "a\r\nb\r\n");  // these bytes (a file that was not there is added)
//   disc().setLine(1, 12 + 3, "Hello");                // line 15 of USEFUL.TXT (item 2's English)
//   disc().lengthMs("U001.WAV", 2000);                 // one sound (or movie) of another length
//
// Files are named by their path on the disc ("WAV/U001.WAV", exact case) or, in the resources folder, as
// "Resources/<file>". After the course started, path() tells where a file lives, and record(), itemFiles(),
// textLines() and the colour functions say what the disc holds.
//
// What the disc holds:
// - DATAFILE/<stem>.TXT for the eight categories, as many 12-line records as the category table counts (items()
//   changes that), lines ended by CR LF. Item k (0-based) of a category with file prefix P ("U", "M", "CU", "B",
//   "C", "FD", "W", "R") and n = k + 1 written as three digits: line 1 "P<n>", 2 "<Name> <n> of <count>", 3 its
//   English (english()), 4 its Morvane (morvane()), 5 "P<n>.AVI", 6 "P<n>.BMP", 7 and 8 unused, 9 "P<n>.WAV",
//   10 "P<n>T.WAV" or, for items 2, 5, 8, 11 and 14 (n), "M005T.WAV" (none), 11 "P<n>A.WAV", 12 "P<n>B.WAV".
// - FIN_IMS2/<stem>/: the item pictures (16 by 12, one flat colour each: itemColor()), and NAKED, DRILL01,
//   DRILL01H, DRILL02, DRILL08, DRILL08H (".BMP"); FIN_IMS2/SCORE.BMP and SCOREH.BMP. These eight kinds are
//   640 by 480 grids of 20 by 20 blocks whose colours tell the block and the file apart (gridColor()); each
//   colour survives a 16-bit picture unchanged.
// - FIN_IMS2/: the thirteen credits slides (slides(): flat colours, one missing, one larger than the window).
// - WAV/: every item's recordings (recordingMs() long), M005T.WAV, the pronunciation page's P01-P34.WAV,
//   P001T-P033T.WAV and APOST.WAV, RIGHT01.WAV and WRONG01.WAV, and ANTHEM1.WAV (800 ms).
// - TXTFILES/: P01.TXT to P33.TXT and D03HLP.TXT, D06HLP.TXT, D08HLP.TXT, two lines each (textLines()).
// - AVI/: every item's tutor video, the pronunciation page's videos (105.AVI and 106.AVI among them), the score
//   page's result videos (CU009, CU003, CU011, U004) and the logo QZLOGO.AVI (2 s). Videos are 32 by 24 at 10
//   frames a second, videoMs() long, without sound unless video() says otherwise.
// The resources folder holds every media item of the catalogue: flat 8 by 8 pictures of their own colours and
// tones as long as soundMs() says.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/picture.h"
#include "support/avi_writer.h"

namespace talvore::testing {

namespace fs = std::filesystem;

// The first phrase of the Phrases category: line 3 English, line 4 the taught language.
inline constexpr char kPhraseEnglish[] = "Well met";
inline constexpr char kPhraseMorvane[] = "Tagh qaplor";

// Lengths of the resources folder's sounds, by media item. COMP2 (450 ms) and RECON10 (250 ms) end between two
// asks of a 200 ms wait; a wait that asked RECON10 every 100 ms would see it ended 100 ms sooner.
int soundMs(std::string_view item);

// The thirteen credits slides as the disc holds them: a flat colour each, 16 by 16, except one that is missing
// and one larger than the window.
struct SlideFile {
  const char* name;
  int offsetMs;  // when the credits show it, counted from the click
  pf::Color color;
  int width, height;  // 0: not on the disc
};
const std::vector<SlideFile>& slides();

// The file names of one item, as its record names them.
struct ItemFiles {
  std::string tutorVideo;       // line 5, in AVI
  std::string picture;          // line 6, in the category's picture folder
  std::string recording;        // line 9, in WAV
  std::string secondRecording;  // line 10, in WAV; "M005T.WAV" for none
  std::string wrongCard;        // line 11, in WAV
  std::string wrongChoice;      // line 12, in WAV
};

class DiscBuilder {
 public:
  static constexpr int kDefaultRecordingMs = 300;
  static constexpr int kDefaultVideoMs = 1000;

  // --- What the disc holds, before any option -----------------------------------------------------------------------
  static std::string stem(int cat);  // "USEFUL" .. "RITUAL"
  static ItemFiles itemFiles(int cat, int k);
  static bool hasSecondRecording(int k);
  static std::string english(int cat, int k);
  static std::string morvane(int cat, int k);
  static pf::Color itemColor(int cat, int k);
  // The two lines of a text file of TXTFILES ("P05.TXT", "D03HLP.TXT").
  static std::array<std::string, 2> textLines(const std::string& file);
  // The colour at (x, y) of a grid picture ("FIN_IMS2/USEFUL/DRILL02.BMP", "FIN_IMS2/SCORE.BMP").
  static pf::Color gridColor(const std::string& path, int x, int y);

  // --- Options ---------------------------------------------------------------------------------------------------
  DiscBuilder& withDisc(bool on);       // default on
  DiscBuilder& withResources(bool on);  // default on
  DiscBuilder& leaveOut(const std::string& path);
  DiscBuilder& truncate(const std::string& path, size_t keepBytes);
  DiscBuilder& corrupt(const std::string& path);
  DiscBuilder& replace(const std::string& path, std::string bytes);
  // Records written in the category's data file (and its items' files); default the category table's count.
  DiscBuilder& items(int cat, int count);
  // Line `line` (1-based) of the category's data file.
  DiscBuilder& setLine(int cat, int line, std::string text);
  // The length of every item and pronunciation recording (default kDefaultRecordingMs).
  DiscBuilder& recordingMs(int ms);
  // The length of every video of the disc but the logo (default kDefaultVideoMs).
  DiscBuilder& videoMs(int ms);
  // One sound (by file name: "U001.WAV", "CHIRP.WAV") or one video ("U001.AVI") of another length.
  DiscBuilder& lengthMs(const std::string& file, int ms);
  // One video as `spec` says (size, frames, colours, a sound track).
  DiscBuilder& video(const std::string& file, const fixtures::AviSpec& spec);

  // --- What the options make of it -----------------------------------------------------------------------------
  int itemCount(int cat) const;
  // The 12 lines of item k's record as written.
  std::array<std::string, 12> record(int cat, int k) const;

  // --- Writing ---------------------------------------------------------------------------------------------------
  // Writes root/Resources and root/volumes/Untitled (each as chosen). Throws if an option names a file that the
  // content does not hold (except replace, which adds it).
  void write(const fs::path& root);
  // After write: the folders to hand to the course (nullopt: none written), and where a file lives.
  std::optional<std::string> resources() const;
  std::optional<std::string> volumes() const;
  fs::path path(const std::string& file) const;

 private:
  struct Option {
    enum Kind { LeaveOut, Truncate, Corrupt, Replace } kind;
    size_t keep = 0;
    std::string bytes;
  };
  using Bytes = std::shared_ptr<const std::string>;
  std::map<std::string, Bytes> contents() const;  // path -> bytes, before the options
  int wavMs(const std::string& file, int dflt) const;

  bool disc_ = true, resources_ = true;
  std::map<std::string, Option> options_;
  std::map<int, int> items_;
  std::map<int, std::map<int, std::string>> lines_;
  int recordingMs_ = kDefaultRecordingMs;
  int videoMs_ = kDefaultVideoMs;
  std::map<std::string, int> lengths_;
  std::map<std::string, fixtures::AviSpec> videos_;
  fs::path root_;
};

// The lines of a text file cut at CR LF (line 1 first).
std::vector<std::string> readDiscLines(const fs::path& path);

}  // namespace talvore::testing
