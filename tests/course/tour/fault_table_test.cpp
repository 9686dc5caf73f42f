// Every content file missing, truncated and replaced by garbage, in turn, each on a whole-course tour of its own.
//
// The table comes from the course's own lists (content_table.h). Its cases are spread over kShards tests that
// ctest runs side by side. Under the sanitizers every kSanitizerStride-th case runs (a prime: the sample spreads
// over the files, the three faults and the shards); TALVORE_TOUR_ALL=1 runs them all. TALVORE_TOUR_CASE="WAV/U001.WAV:garbage" runs that one case alone (in every shard; run one shard), and a
// failing case prints that line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "course/tour/content_table.h"
#include "course/tour/tour.h"
#include "course/tour/watchdog.h"
#include "support/course_fixture.h"

namespace talvore::testing::tour {
namespace {

constexpr int kShards = 24;
constexpr int kSanitizerStride = 83;

ContentRoots demoRoots() { return {demoResources(), demoVolumes()}; }

struct Case {
  ContentFile file;
  Fault fault;
  std::string name() const { return file.path + ":" + faultName(fault); }
};

const std::vector<Case>& allCases() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> out;
    if (!demoAvailable()) return out;
    for (const ContentFile& f : buildContentTable(demoRoots()).files) {
      for (Fault fault : kFaults) out.push_back({f, fault});
    }
    return out;
  }();
  return cases;
}

// Runs the tour on a copy of the demo content with one fault; an empty string when the course came through.
std::string runCase(const Case& c) {
  ContentCopy copy(demoRoots());
  copy.apply(c.file.path, c.fault);
  TourOptions o;
  o.resources = copy.roots().resources.string();
  o.volumes = copy.roots().volumes.string();
  o.focus = c.file.focus;
  TourReport r;
  {
    Watchdog dog(c.name());
    r = runTour(o);
  }
  std::string fault;
  if (!r.ok()) fault = "the tour did not come through";
  // Only the focused category's own data file can leave a question without answers: its cards then name
  // nothing (the course reads a data file it cannot open as empty lines).
  const std::string data = "DATAFILE/";
  if (fault.empty() && !(r.scorePage && r.drillAnswers == 11) && c.file.path.rfind(data, 0) != 0) {
    fault = "the drill did not reach the score page";
  }
  // A recording or cue that is not there is not played.
  const std::string name = c.file.path.substr(c.file.path.rfind('/') + 1);
  if (fault.empty() && c.fault == Fault::Missing && r.heard(name)) fault = "a missing sound was played";
  if (fault.empty()) return {};
  return fault + " (" + c.file.origin + "; focus category " + std::to_string(c.file.focus.cat) + " item " +
         std::to_string(c.file.focus.item) + " sound button " + std::to_string(c.file.focus.phoneme + 1) +
         ")\n  replay: TALVORE_TOUR_CASE=" + c.name() + "\n" + r.describe();
}

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::string(v) != "0";
}

class FaultTable : public ::testing::TestWithParam<int> {};

TEST_P(FaultTable, EveryFileMissingTruncatedAndGarbage) {
  if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  const std::vector<Case>& cases = allCases();
  ASSERT_FALSE(cases.empty());
  const char* only = std::getenv("TALVORE_TOUR_CASE");
  const int stride = kSanitized && !envSet("TALVORE_TOUR_ALL") ? kSanitizerStride : 1;
  int ran = 0;
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    if (only && *only) {
      if (c.name() != only) continue;
    } else if (int(n % kShards) != GetParam() || n % size_t(stride) != 0) {
      continue;
    }
    ++ran;
    const std::string failure = runCase(c);
    EXPECT_TRUE(failure.empty()) << c.name() << ": " << failure;
  }
  RecordProperty("cases", ran);
}

INSTANTIATE_TEST_SUITE_P(Shard, FaultTable, ::testing::Range(0, kShards));

// The table holds every file of the demo content, and every name the course's lists give is on the demo disc.
TEST(ContentTable, CoversTheDemoContentFromTheCoursesLists) {
  if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  const ContentTable t = buildContentTable(demoRoots());
  EXPECT_TRUE(t.absent.empty()) << "named by the course, not on the demo content: " << t.absent.front();
  size_t onDisk = 0;
  for (const fs::path& root : {fs::path(demoResources()), fs::path(demoVolumes()) / "Untitled"}) {
    for (const auto& d : fs::recursive_directory_iterator(root)) onDisk += d.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(t.files.size(), onDisk);
  std::map<std::string, int> origins;
  for (const ContentFile& f : t.files) ++origins[f.origin.substr(0, f.origin.find(" line"))];
  // The lists name nearly everything; the disc's folders add only what the drill and the shell name in their code.
  EXPECT_EQ(origins["media catalogue"], 95);
  EXPECT_EQ(origins["category table"], 8);
  EXPECT_LE(origins["disc folder"], 100);
  for (const auto& [origin, count] : origins) std::cout << origin << ": " << count << "\n";
  for (const ContentFile& f : t.files) {
    if (f.path == "FIN_IMS2/FOOD/FD003.BMP") {
      EXPECT_EQ(f.focus.cat, 6);
      EXPECT_EQ(f.focus.item, 2);
    }
    if (f.path == "TXTFILES/P32.TXT") {
      EXPECT_EQ(f.focus.phoneme, 31);
    }
    if (f.path == "Resources/y.bmp") {
      EXPECT_EQ(f.focus.phoneme, 19);
    }
  }
}

}  // namespace
}  // namespace talvore::testing::tour
