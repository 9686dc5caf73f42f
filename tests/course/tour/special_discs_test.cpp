// The whole-course tour on discs no publisher would press: none at all, folders that are files, names in the data
// files that try to leave their folder, a data file of a gigabyte, a FIFO where a file should be.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "course/tour/content_table.h"
#include "course/tour/tour.h"
#include "course/tour/watchdog.h"
#include "support/course_fixture.h"

namespace talvore::testing::tour {
namespace {

ContentRoots demoRoots() { return {demoResources(), demoVolumes()}; }

TourReport tourOn(const std::optional<fs::path>& resources, const std::optional<fs::path>& volumes,
                  const std::string& what, Focus focus = {}) {
  TourOptions o;
  if (resources) o.resources = resources->string();
  if (volumes) o.volumes = volumes->string();
  o.focus = focus;
  Watchdog dog(what);
  return runTour(o);
}

TourReport tourOn(const ContentCopy& copy, const std::string& what, Focus focus = {}) {
  return tourOn(copy.roots().resources, copy.roots().volumes, what, focus);
}

// The bytes the process has read through read() and its kin so far.
uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// Under the sanitizers a tour costs some twenty seconds: the lists below then run only the rows marked for it
// (every row still runs in the default build).
bool runsHere(bool underSanitizers) { return !kSanitized || underSanitizers; }

class SpecialDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  }
};

TEST_F(SpecialDisc, NoDiscNoResourcesOrNeither) {
  struct Row {
    const char* what;
    bool resources, disc;
  };
  for (const Row& row : {Row{"no disc", true, false}, Row{"no resources folder", false, true},
                         Row{"neither", false, false}}) {
    const auto resources = row.resources ? std::optional<fs::path>(demoResources()) : std::nullopt;
    const auto volumes = row.disc ? std::optional<fs::path>(demoVolumes()) : std::nullopt;
    const TourReport r = tourOn(resources, volumes, row.what);
    EXPECT_TRUE(r.ok()) << row.what << ": " << r.describe();
    // With the disc's data there, the whole drill is answered.
    if (row.disc) {
      EXPECT_EQ(r.drillAnswers, 11) << row.what << ": " << r.describe();
    }
  }
}

TEST_F(SpecialDisc, FoldersThatAreFiles) {
  // Each folder of the disc in turn, a category's picture folder, the volume itself, the resources folder, and
  // every folder of the disc at once.
  struct Row {
    std::vector<std::string> folders;
    bool sanitized;
  };
  const std::vector<Row> rows = {{{"DATAFILE"}, false},
                                 {{"TXTFILES"}, false},
                                 {{"FIN_IMS2"}, false},
                                 {{"WAV"}, false},
                                 {{"AVI"}, false},
                                 {{"FIN_IMS2/USEFUL"}, false},
                                 {{""}, true},
                                 {{"Resources"}, true},
                                 {{"DATAFILE", "TXTFILES", "FIN_IMS2", "WAV", "AVI"}, true}};
  for (const Row& row : rows) {
    if (!runsHere(row.sanitized)) continue;
    const std::vector<std::string>& folders = row.folders;
    ContentCopy copy(demoRoots());
    std::string what = "a file in place of";
    for (const std::string& f : folders) {
      const fs::path p = f == "Resources" ? copy.roots().resources : f.empty() ? copy.roots().disc() : copy.roots().disc() / f;
      fs::remove_all(p);
      writeFile(p, "not a folder\r\n");
      what += " " + (f.empty() ? std::string("the volume") : f);
    }
    const TourReport r = tourOn(copy, what);
    EXPECT_TRUE(r.ok()) << what << ": " << r.describe();
  }
}

// Bait files beside and above the folders the data files name, and one inside a folder under a name that a NUL
// would cut a longer name down to. The course must open none of them, whatever its data says.
class LeavingNames : public SpecialDisc {
 protected:
  struct Bait {
    fs::path path;
    int watch = -1;
  };

  void plant(const fs::path& where, const std::string& source) {
    fs::create_directories(where.parent_path());
    fs::copy_file(source, where, fs::copy_options::overwrite_existing);
    baits_.push_back({where});
  }

  // Watches every bait for being opened.
  void watch() {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd_, 0);
    for (Bait& b : baits_) {
      b.watch = inotify_add_watch(fd_, b.path.c_str(), IN_OPEN | IN_ACCESS);
      ASSERT_GE(b.watch, 0) << b.path;
    }
  }

  // The baits opened since watch().
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (char* p = buf; p < buf + n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(p);
        for (const Bait& b : baits_) {
          if (b.watch == ev->wd) out.push_back(b.path.string());
        }
        p += sizeof(inotify_event) + ev->len;
      }
    }
    return out;
  }

  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::vector<Bait> baits_;
  int fd_ = -1;
};

TEST_F(LeavingNames, NoNameInADataFileOpensAFileOutsideItsFolder) {
  ContentCopy copy(demoRoots(), "leaving");
  const fs::path disc = copy.roots().disc();
  const fs::path outside = copy.roots().volumes.parent_path();  // the copy's own temporary folder
  const std::string bmp = (disc / "FIN_IMS2/USEFUL/U001.BMP").string();
  const std::string wav = (disc / "WAV/U001.WAV").string();
  const std::string avi = (disc / "AVI/U001.AVI").string();
  // One level up from the folder each line names, the top of the volume, outside the volume, and in the folder
  // itself under a short name.
  for (const fs::path& dir : {disc / "FIN_IMS2", disc, outside}) plant(dir / "BAIT.BMP", bmp);
  for (const fs::path& dir : {disc, outside}) {
    plant(dir / "BAIT.WAV", wav);
    plant(dir / "BAIT.AVI", avi);
  }
  plant(disc / "FIN_IMS2/USEFUL/NUL.BMP", bmp);
  plant(disc / "WAV/NUL.WAV", wav);
  plant(disc / "AVI/NUL.AVI", avi);

  // The names, item by item: lines 5 (video), 6 (picture), 9 to 12 (recordings) of Phrases' first five items.
  auto names = [&](const std::string& ext) -> std::vector<std::string> {
    return {"../BAIT" + ext,
            "../../BAIT" + ext,
            (outside / ("BAIT" + ext)).string(),
            std::string("NUL") + ext + std::string(1, '\0') + "X",
            "..",
            "./../BAIT" + ext,
            std::string("NUL") + ext + "\r"};
  };
  std::vector<std::string> lines = crlfLines(readFile(copy.path("DATAFILE/USEFUL.TXT")));
  ASSERT_GE(lines.size(), 12u * 7);
  for (size_t k = 0; k < 7; ++k) {
    lines[12 * k + 4] = names(".AVI")[k];
    lines[12 * k + 5] = names(".BMP")[k];
    for (size_t n : {8, 9, 10, 11}) lines[12 * k + n] = names(".WAV")[k];
  }
  std::string data;
  for (const std::string& l : lines) data += l + "\r\n";
  copy.put("DATAFILE/USEFUL.TXT", data);
  watch();
  // The watch sees an open.
  { std::ifstream probe(baits_.front().path); }
  ASSERT_EQ(opened(), std::vector<std::string>{baits_.front().path.string()});

  for (int item = 0; item < 7; ++item) {
    if (!runsHere(item % 3 == 0)) continue;
    const TourReport r = tourOn(copy, "leaving names, item " + std::to_string(item), Focus{1, item, 0});
    EXPECT_TRUE(r.ok()) << "item " << item << ": " << r.describe();
    for (const std::string& b : opened()) ADD_FAILURE() << "item " << item << " opened " << b;
  }
}

// A file of a gigabyte, sparse, in place of a data file, a picture, a recording, an explanation, resources and the
// anthem, each alone and then all at once: each keeps its own first bytes and then holds nothing. The course never
// reads one whole.
void makeGigabyte(ContentCopy& copy, const std::string& f) {
  const std::string head = readFile(copy.path(f)).substr(0, 4096);
  copy.remove(f);
  const int fd = ::open(copy.path(f).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
  ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
  ::close(fd);
}

// Each file alone (not under the sanitizers), then all of them at once.
std::vector<std::vector<std::string>> aloneAndTogether(const std::vector<std::string>& files) {
  std::vector<std::vector<std::string>> rows;
  if (runsHere(false)) {
    for (const std::string& f : files) rows.push_back({f});
  }
  rows.push_back(files);
  return rows;
}

std::string joined(const std::vector<std::string>& files) {
  std::string s;
  for (const std::string& f : files) s += (s.empty() ? "" : ", ") + f;
  return s;
}

TEST_F(SpecialDisc, FilesOfAGigabyte) {
  const std::vector<std::string> files = {"DATAFILE/USEFUL.TXT", "FIN_IMS2/USEFUL/U001.BMP", "WAV/U001.WAV",
                                          "TXTFILES/P01.TXT",    "Resources/MAINB.BMP",      "Resources/COMP2.WAV",
                                          "WAV/ANTHEM1.WAV"};
  for (const std::vector<std::string>& row : aloneAndTogether(files)) {
    ContentCopy copy(demoRoots());
    for (const std::string& f : row) ASSERT_NO_FATAL_FAILURE(makeGigabyte(copy, f));
    const uint64_t before = bytesRead();
    const TourReport r = tourOn(copy, "a gigabyte in " + joined(row));
    const uint64_t read = bytesRead() - before;
    EXPECT_TRUE(r.ok()) << joined(row) << ": " << r.describe();
    // The whole demo content is some 30 MB, read a few times over; a gigabyte read would stand out.
    EXPECT_LT(read, uint64_t(256) << 20) << joined(row);
  }
}

// The same for a video: the opener reads a bounded part of it before giving up.
TEST_F(SpecialDisc, AVideoOfAGigabyte) {
  ContentCopy copy(demoRoots());
  ASSERT_NO_FATAL_FAILURE(makeGigabyte(copy, "AVI/U001.AVI"));
  const uint64_t before = bytesRead();
  const TourReport r = tourOn(copy, "a gigabyte in AVI/U001.AVI");
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_LT(bytesRead() - before, uint64_t(256) << 20);
}

// A FIFO with no writer in place of a file, each kind alone and then all at once: opening one for reading would
// wait forever.
TEST_F(SpecialDisc, AFifoInPlaceOfAFile) {
  const std::vector<std::string> files = {"DATAFILE/USEFUL.TXT", "FIN_IMS2/USEFUL/U001.BMP", "WAV/U001.WAV",
                                          "AVI/U001.AVI",        "TXTFILES/P01.TXT",         "AVI/QZLOGO.AVI",
                                          "Resources/MAINB.BMP", "Resources/CHIRP.WAV",      "FIN_IMS2/USEFUL/DRILL02.BMP"};
  for (const std::vector<std::string>& row : aloneAndTogether(files)) {
    ContentCopy copy(demoRoots());
    for (const std::string& f : row) {
      copy.remove(f);
      ASSERT_EQ(::mkfifo(copy.path(f).c_str(), 0644), 0) << f;
    }
    const TourReport r = tourOn(copy, "a FIFO in place of " + joined(row));
    EXPECT_TRUE(r.ok()) << joined(row) << ": " << r.describe();
  }
}

}  // namespace
}  // namespace talvore::testing::tour
