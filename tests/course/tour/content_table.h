// The table of every content file the course reads, built from the course's own lists of names, and the copies of
// the demo content with one of them missing or damaged that the tour is run on.
//
// The lists: the media catalogue (the resources folder), the category table (the data files and the picture
// folders), the data files' own lines (each item's video, picture and four recordings), the pronunciation page's
// table (recordings, videos, explanations, highlights). Whatever else the demo disc holds (the drill and score
// pictures, the credits, the help texts, the logo, the anthem, the drill's two sounds) is taken from the disc's own
// folders. Each file carries the focus that makes the tour meet it: the category and item whose record names it,
// the sound button whose row names it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "course/tour/tour.h"

namespace talvore::testing::tour {

namespace fs = std::filesystem;

struct ContentFile {
  // "Resources/<file>" for the resources folder, else the path on the disc ("WAV/U001.WAV").
  std::string path;
  // Which list named it first: "media catalogue", "category table", "USEFUL.TXT line 6", "pronunciation table",
  // "disc folder".
  std::string origin;
  Focus focus;
};

// The demo content as the tour sees it: the resources folder and the folder that holds the "Untitled" volume.
struct ContentRoots {
  fs::path resources;
  fs::path volumes;
  fs::path disc() const { return volumes / "Untitled"; }
};

// Every file, in a fixed order (resources first, then the disc by path). Names that the lists give but the
// content lacks are listed in `absent` instead.
struct ContentTable {
  std::vector<ContentFile> files;
  std::vector<std::string> absent;
};
ContentTable buildContentTable(const ContentRoots& demo);

// The real path of a table entry under `roots`.
fs::path realPath(const ContentRoots& roots, const std::string& path);

enum class Fault { Missing, Truncated, Garbage };
const char* faultName(Fault f);
inline constexpr Fault kFaults[] = {Fault::Missing, Fault::Truncated, Fault::Garbage};

// The bytes that replace a file for a fault: its first half (Truncated), or as many bytes of noise as it had,
// drawn from its path (Garbage), after its first 12 bytes kept as they were so that a decoder reads past its
// signature into the noise. A text file is noise from its first byte.
std::string damagedBytes(const std::string& path, const std::string& original, Fault f);

// A private copy of the demo content in a temporary folder: every file hard-linked (copied where links cannot be
// made), so that making one costs a few milliseconds. A file is changed only by putting a new file in its place,
// never by writing through the link. Removed with the object.
class ContentCopy {
 public:
  explicit ContentCopy(const ContentRoots& demo, const std::string& tag = "");
  ~ContentCopy();
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const ContentRoots& roots() const { return roots_; }
  fs::path path(const std::string& tablePath) const { return realPath(roots_, tablePath); }

  // Applies a fault to a table entry.
  void apply(const std::string& tablePath, Fault f);
  // Puts these bytes in place of the file (which need not exist).
  void put(const std::string& tablePath, const std::string& bytes);
  void remove(const std::string& tablePath);

 private:
  fs::path root_;
  ContentRoots roots_;
};

// The text lines of a file cut at CR LF, as the course's readers cut them.
std::vector<std::string> crlfLines(const std::string& bytes);
std::string readFile(const fs::path& p);
void writeFile(const fs::path& p, const std::string& bytes);

}  // namespace talvore::testing::tour
