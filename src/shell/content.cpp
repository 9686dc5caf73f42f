// The content readers: the only way the course reads text from the content disc.
#include <string>
#include <vector>

#include "platform/core/event_loop.h"
#include "platform/files/folder_item.h"
#include "shell/categories.h"
#include "shell/main_window.h"

namespace talvore {

namespace {

// Reads the whole file at `path` and cuts it at every CR LF pair into lines 1 to N (slot 0 stays empty; slots 0
// and 1 always exist). A lone CR or LF is part of a line. Gives way once per stored line. A file that cannot be
// opened gives the two empty slots.
std::vector<std::string> readLines(const std::string& path, bool* opened = nullptr) {
  std::vector<std::string> lines(2);
  if (opened) *opened = false;
  pf::FolderItemPtr item = pf::GetFolderItem(path);
  if (!item) return lines;
  std::unique_ptr<pf::TextInputStream> in = item->OpenAsTextFile();
  if (!in) return lines;
  if (opened) *opened = true;
  std::string all = in->ReadAll();
  if (!all.empty()) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
      size_t at = all.find("\r\n", start);
      if (at == std::string::npos) {
        pieces.push_back(all.substr(start));
        break;
      }
      pieces.push_back(all.substr(start, at - start));
      start = at + 2;
    }
    if (lines.size() - 1 < pieces.size()) lines.resize(pieces.size() + 1);
    for (size_t k = 0; k < pieces.size(); ++k) {
      lines[k + 1] = std::move(pieces[k]);
      pf::yieldThread();
    }
  }
  in->Close();
  return lines;
}

}  // namespace

// A line number outside the file (past its end, or below 0) reads as the empty string rather than ending the
// program with an out-of-bounds error.
std::string MAIN::loadItem(const std::string& path, int32_t n) {
  std::vector<std::string> lines = readLines(path);
  if (n < 0 || size_t(n) >= lines.size()) return "";
  return lines[size_t(n)];
}

// A file of fewer than two lines gives its missing line empty; one that cannot be opened gives "" (not a lone CR).
std::string MAIN::loadtxtfiles(const std::string& name) {
  bool opened = false;
  std::vector<std::string> lines = readLines("/Volumes/Untitled/TXTFILES/" + name, &opened);
  if (!opened) return "";
  return lines[1] + "\r" + (lines.size() > 2 ? lines[2] : std::string());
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
