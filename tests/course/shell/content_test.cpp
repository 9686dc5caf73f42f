// The content readers on small data files of a temporary content disc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/course_fixture.h"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh disc directory with Untitled/DATAFILE and Untitled/TXTFILES. The readers
// are asked for "/Volumes/Untitled/..." paths and must find the files that put() wrote under
// root_/Untitled.
class ContentReaders : public CourseFixture {
 protected:
  void SetUp() override {
    // The process ID in the name keeps test processes that run side by side from sharing one disc.
    root_ = fs::temp_directory_path() / ("talvore-disc-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Untitled" / "DATAFILE");
    fs::create_directories(root_ / "Untitled" / "TXTFILES");
    start(std::nullopt, root_.string());
  }
  void TearDown() override {
    // The fixture's own teardown runs first; only then is the directory removed.
    CourseFixture::TearDown();
    fs::remove_all(root_);
  }
  // Binary mode keeps every \r and \n byte as given. Each call replaces the whole file.
  void put(const std::string& rel, const std::string& bytes) {
    std::ofstream(root_ / "Untitled" / rel, std::ios::binary) << bytes;
  }
  fs::path root_;
};

TEST_F(ContentReaders, LoadItemSplitsOnlyAtCrLf) {
  struct Case {
    const char* what;
    std::string bytes;
    int line;
    std::string expect;
  };
  const Case cases[] = {
      {"crlf", "one\r\ntwo\r\nthree", 2, "two"},
      {"crlf last", "one\r\ntwo\r\nthree", 3, "three"},
      {"line 0", "one\r\ntwo", 0, ""},
      {"trailing crlf gives an empty last line", "one\r\ntwo\r\n", 3, ""},
      {"past the end", "one\r\ntwo", 7, ""},
      {"below 1", "one\r\ntwo", -3, ""},
      {"lone lf is part of the line", "one\ntwo\nthree", 1, "one\ntwo\nthree"},
      {"lone cr is part of the line", "a\rb\r\nc", 1, "a\rb"},
      {"empty file line 1", "", 1, ""},
      {"bytes kept as stored", "caf\x8e\r\nx", 1, "caf\x8e"},
  };
  for (const Case& c : cases) {
    put("DATAFILE/USEFUL.TXT", c.bytes);
    EXPECT_EQ(w().loadItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT", c.line), c.expect) << c.what;
  }
  EXPECT_EQ(w().loadItem("/Volumes/Untitled/DATAFILE/MISSING.TXT", 1), "");
  // The disc's own case-insensitive names are found.
  put("DATAFILE/food.txt", "a\r\nb\r\nEnglish");
  EXPECT_EQ(w().loadItem("/Volumes/Untitled/DATAFILE/FOOD.TXT", 3), "English");
}

// Only the first two lines are read, joined with a single CR. "A" gives "A\r", an empty file gives
// "\r", and a missing file gives "".
TEST_F(ContentReaders, LoadTxtFilesJoinsTheFirstTwoLinesWithOneCr) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expect;
  };
  const Case cases[] = {
      {"three lines", "A\r\nB\r\nC", "A\rB"},
      {"two lines", "A\r\nB", "A\rB"},
      {"one line: the second is empty", "A", "A\r"},
      {"empty file", "", "\r"},
  };
  for (const Case& c : cases) {
    put("TXTFILES/P01.TXT", c.bytes);
    EXPECT_EQ(w().loadtxtfiles("P01.TXT"), c.expect) << c.what;
  }
  EXPECT_EQ(w().loadtxtfiles("P02.TXT"), "");  // missing: empty, not a lone CR
}

TEST_F(ContentReaders, CategoryPathsFollowCat) {
  const std::pair<int, const char*> cases[] = {{0, ""}, {1, "USEFUL"}, {4, "BATTLE"}, {8, "RITUAL"}, {9, ""}};
  for (auto [cat, stem] : cases) {
    w().cat = cat;
    std::string s(stem);
    EXPECT_EQ(w().loaddatpath(), s.empty() ? "" : "/Volumes/Untitled/DATAFILE/" + s + ".TXT") << cat;
    EXPECT_EQ(w().loadimagepath(), s.empty() ? "" : "/Volumes/Untitled/FIN_IMS2/" + s + "/") << cat;
  }
}

// t0 is taken before runUntil lets the threads run. doneAt == t0 therefore means reading four
// lines cost no simulated time. At least 3 turns of the other thread mean the reader gave way
// while reading, not only at its end.
TEST_F(ContentReaders, ReadingGivesWayOncePerLineWithoutMovingTheClock) {
  put("DATAFILE/USEFUL.TXT", "a\r\nb\r\nc\r\nd");
  std::string got;
  int otherRuns = 0;
  int64_t doneAt = -1;
  pf::Thread reader("reader", [&] {
    got = w().loadItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT", 4);
    doneAt = h().now();
  });
  pf::Thread other("other", [&] {
    while (got.empty()) {
      ++otherRuns;
      pf::yieldThread();
    }
  });
  reader.Run();
  other.Run();
  int64_t t0 = h().now();
  h().runUntil([&] { return other.State() == pf::Thread::kNotRunning; }, 1000);
  EXPECT_EQ(got, "d");
  EXPECT_GE(otherRuns, 3);
  EXPECT_EQ(doneAt, t0);
}

// A data file of a million lines once held the opening up for half a minute, giving way at every line. A read
// still gives way during a long file, a bounded number of times, and never moves the clock.
TEST_F(ContentReaders, LongFilesGiveWayABoundedNumberOfTimes) {
  std::string big;
  for (int k = 1; k <= 100000; ++k) big += "L" + std::to_string(k) + "\r\n";
  put("DATAFILE/USEFUL.TXT", big);
  std::string pairs;
  while (pairs.size() < (size_t(1) << 20) - 16) pairs += "\r\n";
  put("TXTFILES/P01.TXT", "one\r\ntwo" + pairs);
  struct Case {
    int line;
    std::string expect;
  };
  for (const Case& c : {Case{1, "L1"}, Case{4, "L4"}, Case{99999, "L99999"}, Case{100000, "L100000"},
                        Case{100001, ""}, Case{100002, ""}}) {
    std::string got = "unset";
    int otherRuns = 0;
    // A separate flag is used because got starts as "unset" and some cases expect "", so
    // got.empty() cannot tell when the reader has finished.
    bool done = false;
    int64_t doneAt = -1;
    pf::Thread reader("reader", [&] {
      got = w().loadItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT", c.line);
      doneAt = h().now();
      done = true;
    });
    pf::Thread other("other", [&] {
      while (!done) {
        ++otherRuns;
        pf::yieldThread();
      }
    });
    reader.Run();
    other.Run();
    const int64_t t0 = h().now();
    h().runUntil([&] { return other.State() == pf::Thread::kNotRunning; }, 1000);
    EXPECT_EQ(got, c.expect) << c.line;
    EXPECT_EQ(doneAt, t0) << c.line;
    EXPECT_GE(otherRuns, 100) << c.line;
    EXPECT_LE(otherRuns, 300) << c.line;
  }
  // Even on the long file, only the first two lines come back, joined by one CR.
  EXPECT_TRUE(w().loadtxtfiles("P01.TXT") == "one\rtwo");
}

}  // namespace
}  // namespace talvore::testing
