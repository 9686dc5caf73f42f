// libFuzzer harness for the content readers: any bytes as a data file and as a text file of the content disc,
// read by line number the way the lessons read them, and checked against a plain splitting at CR LF.
//
// The course runs on the headless backend with a content disc in a temporary folder of its own (no resources);
// the event loop never runs, so the readers run outside any thread and never give way. Built by the fuzz preset;
// scripts/fuzz runs it.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/files/folder_item.h"
#include "shell/app.h"
#include "shell/main_window.h"

namespace {

namespace fs = std::filesystem;

fs::path gRoot;

// Lines 1 to N of `bytes`, cut at every CR LF pair; none for an empty file. Index 0 is the empty line 0.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  if (bytes.empty()) return lines;
  size_t start = 0;
  for (;;) {
    const size_t at = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return lines;
    start = at + 2;
  }
}

void put(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) std::abort();
}

// A folder for the files of each input: in memory where the system has one, as every input writes a file.
fs::path scratchFolder() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

void removeRoot() {
  std::error_code ec;
  fs::remove_all(gRoot, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gRoot = scratchFolder() / ("talvore-text-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(gRoot / "Untitled" / "DATAFILE");
  fs::create_directories(gRoot / "Untitled" / "TXTFILES");
  fs::create_directories(gRoot / "Resources");
  std::atexit(removeRoot);
  pf::setResourcesFolder((gRoot / "Resources").string());
  pf::setVolumesRoot(gRoot.string());
  // Kept for the whole run: the window the readers belong to.
  static pf::Harness* harness = new pf::Harness;
  talvore::startCourse(harness->backend());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  put(gRoot / "Untitled" / "DATAFILE" / "FUZZ.TXT", bytes);
  put(gRoot / "Untitled" / "TXTFILES" / "FUZZ.TXT", bytes);
  const std::vector<std::string> lines = splitLines(bytes);
  const auto line = [&](int64_t n) { return n >= 0 && size_t(n) < lines.size() ? lines[size_t(n)] : std::string(); };

  class talvore::MAIN& w = talvore::MAIN();
  // The lines a lesson reads (a record's first lines and the ones after it), the ends of the file, and lines
  // outside it.
  const int32_t count = int32_t(lines.size()) - 1;
  const int32_t probe = size ? int32_t(data[0]) % (count + 2) : 0;
  for (int32_t n : {INT32_MIN, -1, 0, 1, 2, 3, 4, 11, probe, count - 1, count, count + 1, INT32_MAX}) {
    if (w.loadItem("/Volumes/Untitled/DATAFILE/FUZZ.TXT", n) != line(n)) std::abort();
  }
  // A text file: its first two lines, joined by one CR.
  if (w.loadtxtfiles("FUZZ.TXT") != line(1) + "\r" + line(2)) std::abort();
  return 0;
}
