// The content readers: the only way the course reads text from the content disc.
#include <memory>
#include <string>

#include "platform/core/event_loop.h"
#include "platform/files/folder_item.h"
#include "shell/categories.h"
#include "shell/main_window.h"

namespace talvore {

namespace {

// A read gives way once per line, as the course's readers always have, but no more than this many times: each
// time costs a turn of the event loop, and a file of a million empty lines would otherwise hold the course up
// for half a minute. A longer file gives way after every so many lines instead, spread over the whole read.
constexpr size_t kMaxYieldsPerRead = 256;

// Reads the whole file at `path` as lines 1 to N cut at every CR LF pair (a lone CR or LF is part of
// a line), and gives line `wanted[j]` in `out[j]`: empty for line 0 and for a line past the end. Only the lines
// asked for are kept. Gives way once per line (see above). False, with every line empty, for a file that cannot
// be opened.
template <size_t K>
bool readLines(const std::string& path, const size_t (&wanted)[K], std::string (&out)[K]) {
  for (std::string& o : out) o.clear();
  pf::FolderItemPtr item = pf::GetFolderItem(path);
  if (!item) return false;
  std::unique_ptr<pf::TextInputStream> in = item->OpenAsTextFile();
  if (!in) return false;
  const std::string all = in->ReadAll();
  if (!all.empty()) {
    // An empty string has no lines; otherwise there is one more line than CR LF pairs.
    size_t count = 1;
    for (size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", at + 2)) ++count;
    const size_t stride = (count + kMaxYieldsPerRead - 1) / kMaxYieldsPerRead;
    size_t start = 0;
    for (size_t k = 1; k <= count; ++k) {
      size_t end = all.find("\r\n", start);
      if (end == std::string::npos) end = all.size();
      for (size_t j = 0; j < K; ++j)
        if (wanted[j] == k) out[j].assign(all, start, end - start);
      start = end + 2;
      if (k % stride == 0 || k == count) pf::yieldThread();
    }
  }
  in->Close();
  return true;
}

}  // namespace

// A line number outside the file (past its end, or below 0) reads as the empty string rather than ending the
// program with an out-of-bounds error.
std::string MAIN::loadItem(const std::string& path, int32_t n) {
  const size_t wanted[1] = {n < 0 ? 0 : size_t(n)};
  std::string line[1];
  readLines(path, wanted, line);
  return line[0];
}

// A file of fewer than two lines gives its missing line empty; one that cannot be opened gives "" (not a lone CR).
std::string MAIN::loadtxtfiles(const std::string& name) {
  const size_t wanted[2] = {1, 2};
  std::string lines[2];
  if (!readLines("/Volumes/Untitled/TXTFILES/" + name, wanted, lines)) return "";
  return lines[0] + "\r" + lines[1];
}

std::string MAIN::loaddatpath() {
  const CategoryEntry* c = category(cat);
  return c ? std::string(c->dataFile) : std::string();
}

std::string MAIN::loadimagepath() {
  const CategoryEntry* c = category(cat);
  return c ? std::string(c->pictureFolder) : std::string();
}

}  // namespace talvore
