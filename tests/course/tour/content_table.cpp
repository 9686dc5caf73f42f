/*
 * Builds the table of the demo course's content files, each with where it was first named and the
 * page focus (category, item, phoneme) under which the course meets it, and copies that content
 * into a scratch tree where single files can be damaged. buildContentTable feeds Builder in a
 * fixed order: the media catalogue, the category table with each data file's lines, the
 * pronunciation table, then every other disc file. Names whose file exists go to files and the
 * rest to absent. ContentCopy hard-links the demo trees into a temporary root, and apply then
 * replaces or removes one file there, using damagedBytes for the new contents.
 */
#include "course/tour/content_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

#include "pronunciation/phonemes.h"
#include "shell/categories.h"
#include "shell/cues.h"
#include "shell/media.h"

namespace talvore::testing::tour {

namespace {

// Table paths with this prefix live under the resources root; sizeof kResources - 1 is the
// prefix's length without its terminating null.
constexpr char kResources[] = "Resources/";

// What the lists say of one file before the focus is settled: each dimension is set by the first list that names
// it for that dimension.
struct Entry {
  std::string origin;
  std::optional<int> cat, item, phoneme;
};

class Builder {
 public:
  void add(const std::string& path, const std::string& origin, std::optional<int> cat = std::nullopt,
           std::optional<int> item = std::nullopt, std::optional<int> phoneme = std::nullopt) {
    // try_emplace leaves an existing entry alone, so the origin is that of the first list. order_
    // keeps first-naming order, which files() returns instead of the map's sorted order.
    auto [it, added] = entries_.try_emplace(path);
    Entry& e = it->second;
    if (added) {
      e.origin = origin;
      order_.push_back(path);
    }
    // The item is taken together with the category from the same call, even when that call gives
    // no item. A later call that names another category changes neither.
    if (cat && !e.cat) {
      e.cat = cat;
      e.item = item;
    }
    if (phoneme && !e.phoneme) e.phoneme = phoneme;
  }
  bool has(const std::string& path) const { return entries_.count(path) != 0; }

  std::vector<ContentFile> files() const {
    std::vector<ContentFile> out;
    for (const std::string& path : order_) {
      const Entry& e = entries_.at(path);
      // Dimensions that no list set keep Focus's defaults.
      ContentFile f{path, e.origin, Focus{}};
      if (e.cat) f.focus.cat = *e.cat;
      if (e.item) f.focus.item = *e.item;
      if (e.phoneme) f.focus.phoneme = *e.phoneme;
      out.push_back(std::move(f));
    }
    return out;
  }

 private:
  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;
};

// rfind at position 0 matches only at the start, so this is a prefix test.
bool isResource(const std::string& path) { return path.rfind(kResources, 0) == 0; }

// A cheap deterministic stream of bytes for a path.
std::string noise(const std::string& path, size_t n) {
  // An FNV-1a hash of the path seeds a 64-bit linear congruential generator, and each output byte
  // is the state's top byte. The same path and length always give the same bytes.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : path) h = (h ^ ch) * 1099511628211ull;
  std::string out(n, '\0');
  for (size_t k = 0; k < n; ++k) {
    h = h * 6364136223846793005ull + 1442695040888963407ull;
    out[k] = char(h >> 56);
  }
  return out;
}

bool isText(const std::string& path) {
  // Only the exact suffixes ".TXT" and ".txt" count, and a path of just four characters never
  // does.
  return path.size() > 4 && (path.compare(path.size() - 4, 4, ".TXT") == 0 || path.compare(path.size() - 4, 4, ".txt") == 0);
}

}  // namespace

// Splits only on CRLF. For example, "a\r\nb" gives {"a","b"} and "a\r\n" gives {"a",""}; a lone LF
// stays inside its line, and empty input gives no lines.
std::vector<std::string> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  if (bytes.empty()) return lines;
  size_t start = 0;
  for (;;) {
    const size_t at = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 2;
  }
  return lines;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string, with no error.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& bytes) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A return of
  // zero or less ends it, and the function throws after closing the descriptor.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  if (fd >= 0) ::close(fd);
  if (!ok) throw std::runtime_error("could not write " + p.string());
}

fs::path realPath(const ContentRoots& roots, const std::string& path) {
  // For example, "Resources/X.BMP" maps to roots.resources / "X.BMP", while any other path is
  // taken relative to the disc root.
  if (isResource(path)) return roots.resources / path.substr(sizeof kResources - 1);
  return roots.disc() / path;
}

ContentTable buildContentTable(const ContentRoots& demo) {
  Builder b;
  // The media catalogue. A sound button's highlight is met on the pronunciation page with that button.
#define PICTURE(item, file)                                                                    \
  {                                                                                            \
    std::optional<int> phoneme;                                                                \
    for (size_t p = 0; p < pronunciation::kPhonemes.size(); ++p) {                             \
      if (pronunciation::kPhonemes[p].highlight == &media::item && !phoneme) phoneme = int(p); \
    }                                                                                          \
    b.add(std::string(kResources) + file, "media catalogue", std::nullopt, std::nullopt, phoneme); \
  }
#define SOUND(item, file) b.add(std::string(kResources) + file, "media catalogue");
#include "shell/media.def"
#undef PICTURE
#undef SOUND

  // The category table, and each data file's own lines: line 5 the tutor video, 6 the picture, 9 to 12 the
  // recordings of each 12-line record.
  for (const CategoryEntry& c : kCategories) {
    const std::string data = "DATAFILE/" + std::string(c.stem) + ".TXT";
    // The data file itself is met on its category's page with item 0.
    b.add(data, "category table", c.cat, 0);
    const std::vector<std::string> lines = crlfLines(readFile(realPath(demo, data)));
    for (int k = 0; k < c.items; ++k) {
      auto line = [&](int n) -> std::string {
        // Records are 12 lines long and n counts from 1. For example, k = 1 and n = 5 read index
        // 16; an index past the end reads as empty, so that file is not added.
        const size_t at = size_t(12 * k + n - 1);
        return at < lines.size() ? lines[at] : std::string();
      };
      const std::string origin = std::string(c.stem) + ".TXT line ";
      const int base = 12 * k;
      if (!line(5).empty()) b.add("AVI/" + line(5), origin + std::to_string(base + 5), c.cat, k);
      if (!line(6).empty()) {
        b.add("FIN_IMS2/" + std::string(c.stem) + "/" + line(6), origin + std::to_string(base + 6), c.cat, k);
      }
      for (int n : {9, 10, 11, 12}) {
        if (!line(n).empty()) b.add("WAV/" + line(n), origin + std::to_string(base + n), c.cat, k);
      }
    }
  }

  // The pronunciation page's table.
  for (size_t p = 0; p < pronunciation::kPhonemes.size(); ++p) {
    const pronunciation::PhonemeEntry& e = pronunciation::kPhonemes[p];
    const int n = int(p);
    b.add("WAV/" + std::string(e.recording), "pronunciation table", std::nullopt, std::nullopt, n);
    b.add("WAV/" + std::string(e.secondRecording), "pronunciation table", std::nullopt, std::nullopt, n);
    b.add("AVI/" + std::string(e.video), "pronunciation table", std::nullopt, std::nullopt, n);
    b.add("TXTFILES/" + std::string(e.text), "pronunciation table", std::nullopt, std::nullopt, n);
  }

  // The rest of the disc, from its folders; a file in a category's picture folder is met with that category.
  std::vector<std::string> rest;
  // Files already named by a list are skipped. The rest are sorted because directory iteration
  // order is unspecified, and sorting keeps the table's order stable.
  for (const fs::directory_entry& d : fs::recursive_directory_iterator(demo.disc())) {
    if (!d.is_regular_file()) continue;
    const std::string rel = fs::relative(d.path(), demo.disc()).generic_string();
    if (!b.has(rel)) rest.push_back(rel);
  }
  std::sort(rest.begin(), rest.end());
  for (const std::string& rel : rest) {
    std::optional<int> cat;
    for (const CategoryEntry& c : kCategories) {
      // When several category prefixes match, the last matching category in kCategories wins.
      if (rel.rfind("FIN_IMS2/" + std::string(c.stem) + "/", 0) == 0) cat = c.cat;
    }
    b.add(rel, "disc folder", cat, cat ? std::optional<int>(0) : std::nullopt);
  }

  ContentTable t;
  for (ContentFile& f : b.files()) {
    std::error_code ec;
    // The error_code overload makes an unreadable or missing path count as absent instead of
    // throwing.
    if (fs::is_regular_file(realPath(demo, f.path), ec)) {
      t.files.push_back(std::move(f));
    } else {
      t.absent.push_back(f.path);
    }
  }
  return t;
}

const char* faultName(Fault f) {
  switch (f) {
    case Fault::Missing: return "missing";
    case Fault::Truncated: return "truncated";
    case Fault::Garbage: return "garbage";
  }
  return "?";
}

std::string damagedBytes(const std::string& path, const std::string& original, Fault f) {
  switch (f) {
    case Fault::Missing: return {};
    // Integer division keeps the first half, rounded down: 7 bytes leave 3.
    case Fault::Truncated: return original.substr(0, original.size() / 2);
    case Fault::Garbage: {
      std::string out = noise(path, original.size());
      // Files that are not text keep their first 12 original bytes (fewer if shorter), with noise
      // after them; text files are noise throughout.
      if (!isText(path)) std::copy_n(original.begin(), std::min<size_t>(12, original.size()), out.begin());
      return out;
    }
  }
  return {};
}

// --- Copies ------------------------------------------------------------------------------------------------------

namespace {

void linkTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& d : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(d.path(), from);
    if (d.is_directory()) {
      fs::create_directory(target);
    } else {
      std::error_code ec;
      // Each file is hard-linked and falls back to a copy if linking fails. Directories are
      // created first, since recursive iteration visits a directory before its contents.
      fs::create_hard_link(d.path(), target, ec);
      if (ec) fs::copy_file(d.path(), target);
    }
  }
}

}  // namespace

ContentCopy::ContentCopy(const ContentRoots& demo, const std::string& tag) {
  static std::atomic<int> serial{0};
  // The process id and a per-process counter keep concurrent processes and several copies in one
  // process apart. remove_all clears any leftover tree of the same name.
  root_ = fs::temp_directory_path() / ("talvore-tour-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) +
                                       (tag.empty() ? "" : "-" + tag));
  fs::remove_all(root_);
  roots_.resources = root_ / "Resources";
  roots_.volumes = root_ / "volumes";
  // An empty demo root leaves that part of the copy uncreated.
  if (!demo.resources.empty()) linkTree(demo.resources, roots_.resources);
  if (!demo.volumes.empty()) linkTree(demo.disc(), roots_.disc());
}

ContentCopy::~ContentCopy() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(root_, ec);
}

void ContentCopy::remove(const std::string& tablePath) {
  std::error_code ec;
  // Removing a file that is already absent is ignored.
  fs::remove(path(tablePath), ec);
}

void ContentCopy::put(const std::string& tablePath, const std::string& bytes) {
  // A new file, never a write through the hard link into the demo content.
  remove(tablePath);
  fs::create_directories(path(tablePath).parent_path());
  writeFile(path(tablePath), bytes);
}

void ContentCopy::apply(const std::string& tablePath, Fault f) {
  if (f == Fault::Missing) {
    remove(tablePath);
    return;
  }
  // Reads the copy's present bytes, so repeated faults on one path build on each other.
  put(tablePath, damagedBytes(tablePath, readFile(path(tablePath)), f));
}

}  // namespace talvore::testing::tour
