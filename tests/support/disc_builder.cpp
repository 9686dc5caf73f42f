/*
 * Generates every file of a small content disc and resources folder in memory, applies a test's
 * per-file options, and writes the result under a root folder. contents() assembles a map from
 * disc path to shared byte strings. The map is filled by caching encoders (gridBmp, flatBmp,
 * toneWav, aviBytes) whose static caches last for the process, so a file of the same parameters is
 * encoded once however many builders ask. write() applies options_ to that map by swapping a
 * file's pointer, never the cached bytes, then writes each file to path(). The static description
 * functions compute the same names and values contents() uses, so tests can check what the course
 * shows against them.
 */
#include "support/disc_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <tuple>

#include "shell/categories.h"
#include "support/bmp_writer.h"
#include "support/wav_writer.h"

namespace talvore::testing {

namespace {

// Indexed by category number minus one; each gives the prefix of that category's item file names.
const char* const kPrefixes[8] = {"U", "M", "CU", "B", "C", "FD", "W", "R"};
// The six per-category grid pictures; their order here fixes each file's number in gridFiles().
const char* const kDrillPictures[6] = {"NAKED.BMP", "DRILL01.BMP", "DRILL01H.BMP", "DRILL02.BMP", "DRILL08.BMP",
                                       "DRILL08H.BMP"};
// The videos of the pronunciation page's sound buttons 1 to 34.
const char* const kSoundVideos[34] = {
    "B002.AVI", "R005.AVI",  "C007.AVI",  "U002.AVI",  "B001.AVI", "B006.AVI", "R004.AVI",  "M012.AVI", "CU005.AVI",
    "U003.AVI", "W014.AVI",  "M001.AVI",  "U004.AVI",  "U012.AVI", "W010.AVI", "FD002.AVI", "U003.AVI", "CU002.AVI",
    "FD015.AVI", "FD005.AVI", "C007.AVI", "CU002.AVI", "U010.AVI", "B001.AVI", "W009.AVI",  "105.AVI",  "R005.AVI",
    "106.AVI",  "M012.AVI",  "R013.AVI",  "B003.AVI",  "R009.AVI", "B004.AVI", "R009.AVI"};
const char* const kResultVideos[4] = {"CU009.AVI", "CU003.AVI", "CU011.AVI", "U004.AVI"};
const char* const kHelpTexts[3] = {"D03HLP.TXT", "D06HLP.TXT", "D08HLP.TXT"};
constexpr char kNoSecond[] = "M005T.WAV";
constexpr char kLogo[] = "QZLOGO.AVI";
// The logo's default length; like any video it yields to lengthMs or video().
constexpr int kLogoMs = 2000;
constexpr int kAnthemMs = 800;

// Pads n to three digits: numbered("U", 5, ".AVI") gives "U005.AVI".
std::string numbered(const char* prefix, int n, const char* suffix) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d%s", prefix, n, suffix);
  return buf;
}

// Two-digit variant for the pronunciation files: twoDigits("P", 7, ".WAV") gives "P07.WAV".
std::string twoDigits(const char* prefix, int n, const char* suffix) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d%s", prefix, n, suffix);
  return buf;
}

// Throws a logic_error for an unknown category, so every builder call that takes a category
// rejects a bad number at once.
const CategoryEntry& entry(int cat) {
  const CategoryEntry* c = category(cat);
  if (!c) throw std::logic_error("no category " + std::to_string(cat));
  return *c;
}

// A channel value that a 16-bit picture keeps as it is: five bits repeated into the low three.
uint8_t exact5(int v5) { return uint8_t(((v5 & 31) << 3) | ((v5 & 31) >> 2)); }

std::string toString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The grid pictures in a fixed order: their number tells their colours apart.
const std::vector<std::string>& gridFiles() {
  // Built once: six pictures per category in kCategories order, then the two score pictures. File
  // number 0 is therefore the first category's NAKED.BMP.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (const CategoryEntry& c : kCategories)
      for (const char* name : kDrillPictures) f.push_back("FIN_IMS2/" + std::string(c.stem) + "/" + name);
    f.push_back("FIN_IMS2/SCORE.BMP");
    f.push_back("FIN_IMS2/SCOREH.BMP");
    return f;
  }();
  return files;
}

// A grid picture is made of 20-pixel blocks and uses 251 palette entries, within the 256 an 8-bit
// palette holds.
constexpr int kGridBlock = 20, kGridColours = 251;

// Palette index of the block holding (x, y); steps of 7 across and 29 down, taken modulo 251, give
// neighbouring blocks different indices. Example: (45, 25) lies in block column 2, row 1, so the
// index is (14 + 29) % 251 = 43.
int gridIndex(int x, int y) { return ((x / kGridBlock) * 7 + (y / kGridBlock) * 29) % kGridColours; }

// Red carries j % 32, green carries j / 32 (0 to 7, as j < 251) plus 8 for every 32 files, and
// blue carries the file number modulo 32, so each file and index pair gets its own colour.
// Example: file 33, index 43 gives exact5 of 11, 9 and 1.
pf::Color gridPaletteColor(int fileNo, int j) {
  return pf::RGB(exact5(j % 32), exact5(j / 32 + 8 * (fileNo / 32)), exact5(fileNo % 32));
}

// Searches by exact path; a path outside gridFiles() throws, which is how gridColor rejects a
// picture that is not a grid.
int gridFileNo(const std::string& path) {
  const auto& files = gridFiles();
  for (size_t n = 0; n < files.size(); ++n) {
    if (files[n] == path) return int(n);
  }
  throw std::logic_error(path + " is not a grid picture of the disc");
}

// --- Encoded files, made once per process ---------------------------------------------------------------------

using Bytes = std::shared_ptr<const std::string>;

// Wraps bytes in a shared, immutable string, so one encoded file can sit in many maps and caches
// without copying.
Bytes own(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

// Every grid picture has the same blocks; only its palette differs.
fixtures::BmpLayout gridLayout() {
  fixtures::BmpLayout layout;
  layout.width = 640;
  layout.height = 480;
  layout.bits = 8;
  layout.encoding = fixtures::BmpEncoding::Rle8;
  return layout;
}

// Built once: the 480 rows are listed from y = 479 up, the stored order of a bottom-up BMP. They
// are RLE8-encoded into the one pixel stream that every grid picture shares.
const std::vector<uint8_t>& gridStream() {
  static const std::vector<uint8_t> stream = [] {
    std::vector<std::vector<uint8_t>> rows;  // stored bottom row first
    for (int y = 479; y >= 0; --y) {
      std::vector<uint8_t> row(640);
      for (int x = 0; x < 640; ++x) row[size_t(x)] = uint8_t(gridIndex(x, y));
      rows.push_back(std::move(row));
    }
    return fixtures::rleStream(640, rows, false);
  }();
  return stream;
}

// Cached per file number; only the 251-entry palette differs between files, each entry packed as
// 0x00RRGGBB from gridPaletteColor.
Bytes gridBmp(int fileNo) {
  static std::map<int, Bytes> cache;
  auto it = cache.find(fileNo);
  if (it != cache.end()) return it->second;
  fixtures::BmpLayout layout = gridLayout();
  for (int j = 0; j < kGridColours; ++j) {
    const pf::Color c = gridPaletteColor(fileNo, j);
    layout.palette.push_back((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
  }
  return cache[fileNo] = own(toString(fixtures::bmpFile(layout, gridStream())));
}

// One flat colour, run-length encoded: a few bytes a row whatever its size.
Bytes flatBmp(int w, int h, pf::Color c) {
  // Cached by size and colour. Every pixel uses the single palette entry 0, so each row compresses
  // to a few bytes.
  static std::map<std::tuple<int, int, uint32_t>, Bytes> cache;
  const auto key = std::make_tuple(w, h, pf::argb(c));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  fixtures::BmpLayout layout;
  layout.width = w;
  layout.height = h;
  layout.bits = 8;
  layout.encoding = fixtures::BmpEncoding::Rle8;
  layout.palette = {(uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b};
  const std::vector<uint8_t> indices(size_t(w) * h, 0);
  return cache[key] = own(toString(fixtures::encodeIndexedBmp(layout, indices)));
}

Bytes toneWav(int ms) {
  static std::map<int, Bytes> cache;
  auto it = cache.find(ms);
  if (it != cache.end()) return it->second;
  const int rate = 4000;  // the lowest rate the decoder takes: 4 samples a millisecond
  // The sample count is rate * ms / 1000, so 300 ms gives 1200 mono samples, stored as 8-bit PCM;
  // results are cached per length.
  auto samples = fixtures::makeSineTone(fixtures::SineTone{}, rate, 1, size_t(rate) * size_t(ms) / 1000);
  return cache[ms] = own(toString(fixtures::wavPcm8(fixtures::to8Bit(samples), 1, rate)));
}

// Two specs share cached bytes only when every field listed here, including each frame colour,
// matches.
std::string specKey(const fixtures::AviSpec& s) {
  std::string k = std::to_string(s.width) + "x" + std::to_string(s.height) + "/" + std::to_string(s.frames) + "/" +
                  std::to_string(s.fpsNum) + ":" + std::to_string(s.fpsDen) + "/" + std::to_string(int(s.codec)) +
                  "/" + std::to_string(s.video) + "/" + std::to_string(s.audioMs) + "@" +
                  std::to_string(s.audioRate) + "x" + std::to_string(s.audioChannels) + "/";
  for (const pf::Color& c : s.colors) k += std::to_string(pf::argb(c)) + ",";
  return k;
}

// writeAvi encodes to a file, so each new spec goes through a temporary file named by process id
// and cache size, which is read back and removed. The name stays unique within the process because
// the cache grows after each successful encode. A failed encode throws runtime_error.
Bytes aviBytes(const fixtures::AviSpec& spec) {
  static std::map<std::string, Bytes> cache;
  const std::string key = specKey(spec);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const fs::path tmp = fs::temp_directory_path() /
                       ("talvore-kit-" + std::to_string(::getpid()) + "-" + std::to_string(cache.size()) + ".avi");
  if (!fixtures::writeAvi(tmp.string(), spec)) throw std::runtime_error("could not encode a test video");
  std::string bytes = readAll(tmp);
  std::error_code ec;
  fs::remove(tmp, ec);
  return cache[key] = own(std::move(bytes));
}

fixtures::AviSpec videoOfLength(int ms) {
  fixtures::AviSpec spec;  // 32 by 24, 10 frames a second
  // One frame per 100 ms, and at least one: 250 ms gives 2 frames, 50 ms gives 1.
  spec.frames = std::max(1, ms / 100);
  return spec;
}

// Deterministic junk for corrupt(): a hash of the path seeds a linear congruential sequence whose
// top bytes follow a "garbage:" prefix. The same path therefore gives the same 520 bytes on every
// run.
std::string garbage(const std::string& path) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : path) h = (h ^ ch) * 16777619u;
  std::string out = "garbage:";
  for (int i = 0; i < 512; ++i) {
    h = h * 1664525u + 1013904223u;
    out += char(h >> 24);
  }
  return out;
}

constexpr char kResourcesPrefix[] = "Resources/";

// True when the path begins with "Resources/"; rfind from position 0 only tests the prefix.
bool isResource(const std::string& path) { return path.rfind(kResourcesPrefix, 0) == 0; }

}  // namespace

// Any media item not named here gets 150 ms.
int soundMs(std::string_view item) {
  if (item == "COMP2") return 450;
  if (item == "RECON10") return 250;
  if (item == "music01") return 1000;
  if (item == "MUSIC") return 700;
  return 150;
}

const std::vector<SlideFile>& slides() {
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

// --- What the disc holds ---------------------------------------------------------------------------------------

std::string DiscBuilder::stem(int cat) { return std::string(entry(cat).stem); }

bool DiscBuilder::hasSecondRecording(int k) { return (k + 1) % 3 != 2; }

// All names derive from the prefix and n = k + 1: prefix "U" with k 3 gives U004.AVI, U004.BMP,
// U004.WAV, U004T.WAV, U004A.WAV and U004B.WAV.
ItemFiles DiscBuilder::itemFiles(int cat, int k) {
  const char* p = kPrefixes[entry(cat).cat - 1];
  const int n = k + 1;
  return ItemFiles{numbered(p, n, ".AVI"), numbered(p, n, ".BMP"),  numbered(p, n, ".WAV"),
                   hasSecondRecording(k) ? numbered(p, n, "T.WAV") : kNoSecond,
                   numbered(p, n, "A.WAV"), numbered(p, n, "B.WAV")};
}

// Item 0 of category 1 uses the fixed phrase; other items read like "<displayName> word 3" for k
// 2.
std::string DiscBuilder::english(int cat, int k) {
  if (cat == 1 && k == 0) return kPhraseEnglish;
  return std::string(entry(cat).displayName) + " word " + std::to_string(k + 1);
}

std::string DiscBuilder::morvane(int cat, int k) {
  if (cat == 1 && k == 0) return kPhraseMorvane;
  std::string s = "vel " + stem(cat) + " " + std::to_string(k + 1);
  // Lower-cased after building, so stem "USEFUL" with k 1 gives "vel useful 2".
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Red carries the category, green the item and blue is fixed, all through exact5 so a 16-bit
// picture keeps them. The green value 2 + 2k is masked to five bits, so it wraps to 0 at k 15.
pf::Color DiscBuilder::itemColor(int cat, int k) { return pf::RGB(exact5(cat * 3), exact5(2 + 2 * k), exact5(20)); }

std::array<std::string, 2> DiscBuilder::textLines(const std::string& file) {
  // Keeps the name up to the first dot: "P05.TXT" gives "P05 first line" and "P05 second line".
  const std::string base = file.substr(0, file.find('.'));
  return {base + " first line", base + " second line"};
}

pf::Color DiscBuilder::gridColor(const std::string& path, int x, int y) {
  return gridPaletteColor(gridFileNo(path), gridIndex(x, y));
}

// --- Options ---------------------------------------------------------------------------------------------------

DiscBuilder& DiscBuilder::withDisc(bool on) {
  disc_ = on;
  return *this;
}
DiscBuilder& DiscBuilder::withResources(bool on) {
  resources_ = on;
  return *this;
}
// A path holds one option; a later option for the same path replaces the earlier one.
DiscBuilder& DiscBuilder::leaveOut(const std::string& path) {
  options_[path] = Option{Option::LeaveOut};
  return *this;
}
DiscBuilder& DiscBuilder::truncate(const std::string& path, size_t keepBytes) {
  options_[path] = Option{Option::Truncate, keepBytes};
  return *this;
}
DiscBuilder& DiscBuilder::corrupt(const std::string& path) {
  options_[path] = Option{Option::Corrupt};
  return *this;
}
DiscBuilder& DiscBuilder::replace(const std::string& path, std::string bytes) {
  options_[path] = Option{Option::Replace, 0, std::move(bytes)};
  return *this;
}
DiscBuilder& DiscBuilder::items(int cat, int count) {
  // Called only so that an unknown category throws.
  entry(cat);
  items_[cat] = count;
  return *this;
}
DiscBuilder& DiscBuilder::setLine(int cat, int line, std::string text) {
  entry(cat);
  if (line < 1) throw std::logic_error("data file lines count from 1");
  lines_[cat][line] = std::move(text);
  return *this;
}
DiscBuilder& DiscBuilder::recordingMs(int ms) {
  recordingMs_ = ms;
  return *this;
}
DiscBuilder& DiscBuilder::videoMs(int ms) {
  videoMs_ = ms;
  return *this;
}
DiscBuilder& DiscBuilder::lengthMs(const std::string& file, int ms) {
  lengths_[file] = ms;
  return *this;
}
DiscBuilder& DiscBuilder::video(const std::string& file, const fixtures::AviSpec& spec) {
  videos_[file] = spec;
  return *this;
}

int DiscBuilder::itemCount(int cat) const {
  auto it = items_.find(cat);
  // Falls back to the category table's count when items() did not set one.
  return it != items_.end() ? it->second : entry(cat).items;
}

std::array<std::string, 12> DiscBuilder::record(int cat, int k) const {
  const ItemFiles f = itemFiles(cat, k);
  const int n = k + 1;
  std::array<std::string, 12> r = {numbered(kPrefixes[cat - 1], n, ""),
                                   std::string(entry(cat).displayName) + " " + std::to_string(n) + " of " +
                                       std::to_string(itemCount(cat)),
                                   english(cat, k),
                                   morvane(cat, k),
                                   f.tutorVideo,
                                   f.picture,
                                   "unused line 7",
                                   "unused line 8",
                                   f.recording,
                                   f.secondRecording,
                                   f.wrongCard,
                                   f.wrongChoice};
  auto over = lines_.find(cat);
  if (over != lines_.end()) {
    for (int line = 1; line <= 12; ++line) {
      auto it = over->second.find(12 * k + line);
      if (it != over->second.end()) r[size_t(line - 1)] = it->second;
    }
  }
  return r;
}

int DiscBuilder::wavMs(const std::string& file, int dflt) const {
  // A lengthMs entry for the exact file name wins over the default the caller passes.
  auto it = lengths_.find(file);
  return it != lengths_.end() ? it->second : dflt;
}

// --- Writing ---------------------------------------------------------------------------------------------------

std::map<std::string, DiscBuilder::Bytes> DiscBuilder::contents() const {
  // The map is ordered by path, which also fixes the order in which write() creates the files.
  std::map<std::string, Bytes> files;
  if (resources_) {
    int k = 0;
// PICTURE and SOUND expand once per entry of shell/media.def. The counter k gives each picture its
// own colour, and SOUND stringizes the item name to look up its length, which a lengthMs for the
// file name overrides.
#define PICTURE(item, file)                                                                                  \
  ++k;                                                                                                       \
  files[std::string(kResourcesPrefix) + file] =                                                              \
      flatBmp(8, 8, pf::RGB(40 + (k * 37) % 200, (k * 91) % 256, (k * 53) % 256));
#define SOUND(item, file) files[std::string(kResourcesPrefix) + file] = toneWav(wavMs(file, soundMs(#item)));
#include "shell/media.def"
#undef PICTURE
#undef SOUND
  }
  // Without the disc, only the resources files are returned.
  if (!disc_) return files;

  // Sets, because several items and pages name the same video or recording; each is written once.
  std::set<std::string> videos, recordings;
  for (const CategoryEntry& c : kCategories) {
    const int count = itemCount(c.cat);
    std::string data;
    for (int k = 0; k < count; ++k) {
      // Every record line, overridden or not, ends in CR LF.
      for (const std::string& line : record(c.cat, k)) data += line + "\r\n";
      const ItemFiles f = itemFiles(c.cat, k);
      files["FIN_IMS2/" + std::string(c.stem) + "/" + f.picture] = flatBmp(16, 12, itemColor(c.cat, k));
      videos.insert(f.tutorVideo);
      for (const std::string& wav : {f.recording, f.secondRecording, f.wrongCard, f.wrongChoice}) recordings.insert(wav);
    }
    // Lines set beyond the records.
    auto over = lines_.find(c.cat);
    // Lines set past the last record are written too, with empty lines filling any gap up to the
    // highest line set.
    if (over != lines_.end() && !over->second.empty()) {
      const int last = over->second.rbegin()->first;
      for (int line = 12 * count + 1; line <= last; ++line) {
        auto it = over->second.find(line);
        data += (it != over->second.end() ? it->second : std::string()) + "\r\n";
      }
    }
    files["DATAFILE/" + std::string(c.stem) + ".TXT"] = own(std::move(data));
    for (const char* name : kDrillPictures) {
      const std::string path = "FIN_IMS2/" + std::string(c.stem) + "/" + name;
      files[path] = gridBmp(gridFileNo(path));
    }
  }
  for (const char* score : {"FIN_IMS2/SCORE.BMP", "FIN_IMS2/SCOREH.BMP"}) files[score] = gridBmp(gridFileNo(score));
  for (const SlideFile& s : slides()) {
    // Slides of width 0 are left off the disc.
    if (s.width > 0) files[std::string("FIN_IMS2/") + s.name] = flatBmp(s.width, s.height, s.color);
  }

  recordings.insert(kNoSecond);
  // The pronunciation page has 34 recordings and videos but only 33 second recordings and text
  // files.
  for (int n = 1; n <= 34; ++n) {
    recordings.insert(twoDigits("P", n, ".WAV"));
    if (n <= 33) {
      recordings.insert(numbered("P", n, "T.WAV"));
      const std::string text = twoDigits("P", n, ".TXT");
      const auto lines = textLines(text);
      files["TXTFILES/" + text] = own(lines[0] + "\r\n" + lines[1] + "\r\n");
    }
    videos.insert(kSoundVideos[n - 1]);
  }
  recordings.insert("APOST.WAV");
  recordings.insert("RIGHT01.WAV");
  recordings.insert("WRONG01.WAV");
  // Every collected recording gets a tone of recordingMs_ unless lengthMs names it.
  for (const std::string& wav : recordings) files["WAV/" + wav] = toneWav(wavMs(wav, recordingMs_));
  files["WAV/ANTHEM1.WAV"] = toneWav(wavMs("ANTHEM1.WAV", kAnthemMs));
  for (const char* help : kHelpTexts) {
    const auto lines = textLines(help);
    files[std::string("TXTFILES/") + help] = own(lines[0] + "\r\n" + lines[1] + "\r\n");
  }

  for (const char* result : kResultVideos) videos.insert(result);
  videos.insert(kLogo);
  // A video() spec replaces the whole spec. Otherwise the length (lengthMs, else 2000 ms for the
  // logo and videoMs_ for the rest) becomes a frame count.
  for (const std::string& avi : videos) {
    auto spec = videos_.find(avi);
    const int dflt = avi == kLogo ? kLogoMs : videoMs_;
    files["AVI/" + avi] = aviBytes(spec != videos_.end() ? spec->second : videoOfLength(wavMs(avi, dflt)));
  }
  return files;
}

void DiscBuilder::write(const fs::path& root) {
  root_ = root;
  // Options are applied to the built map before anything is written, so a left-out file never
  // reaches the disk.
  std::map<std::string, Bytes> files = contents();
  for (const auto& [path, opt] : options_) {
    auto it = files.find(path);
    // Only replace may name a file the content lacks; the Replace case then adds it.
    if (it == files.end() && opt.kind != Option::Replace) {
      throw std::logic_error("the test content holds no file " + path);
    }
    switch (opt.kind) {
      case Option::LeaveOut: files.erase(it); break;
      // own() makes new strings, so the cached bytes shared with other builders stay as they were.
      case Option::Truncate: it->second = own(it->second->substr(0, opt.keep)); break;
      case Option::Corrupt: it->second = own(garbage(path)); break;
      case Option::Replace: files[path] = own(opt.bytes); break;
    }
  }
  // The standard folders are created even when they end up empty.
  if (resources_) fs::create_directories(root_ / "Resources");
  if (disc_) {
    for (const char* d : {"DATAFILE", "TXTFILES", "FIN_IMS2", "WAV", "AVI"}) fs::create_directories(path(d));
  }
  std::set<fs::path> folders;
  for (const auto& [name, bytes] : files) {
    const fs::path p = path(name);
    // Each parent folder is created only the first time it is seen.
    if (folders.insert(p.parent_path()).second) fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // Loops because write may write fewer bytes than asked; a zero or negative return ends the
    // loop as a failure.
    for (size_t done = 0; ok && done < bytes->size();) {
      const ssize_t n = ::write(fd, bytes->data() + done, bytes->size() - done);
      ok = n > 0;
      if (ok) done += size_t(n);
    }
    // The descriptor is closed before any throw.
    if (fd >= 0) ::close(fd);
    if (!ok) throw std::runtime_error("could not write " + p.string());
  }
}

std::optional<std::string> DiscBuilder::resources() const {
  // Nullopt before write(), while root_ is still empty, or when resources were turned off.
  if (!resources_ || root_.empty()) return std::nullopt;
  return (root_ / "Resources").string();
}

std::optional<std::string> DiscBuilder::volumes() const {
  if (!disc_ || root_.empty()) return std::nullopt;
  return (root_ / "volumes").string();
}

fs::path DiscBuilder::path(const std::string& file) const {
  // Strips "Resources/" (sizeof counts the terminating null, hence the minus one); every other
  // path lies under the disc volume.
  if (isResource(file)) return root_ / "Resources" / file.substr(sizeof kResourcesPrefix - 1);
  return root_ / "volumes" / "Untitled" / file;
}

// An empty file gives no lines, and a trailing CR LF leaves a final empty string: "a\r\nb\r\n"
// gives "a", "b" and "".
std::vector<std::string> readDiscLines(const fs::path& path) {
  const std::string all = readAll(path);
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

}  // namespace talvore::testing
