// The whole-course tour leaves nothing behind: under AddressSanitizer, with leak checking on whatever the caller's
// ASAN_OPTIONS say, the tour runs in a child process of this test program, which checks for leaks once the
// course has let everything go, and again at its exit.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "course/tour/content_table.h"
#include "course/tour/tour.h"
#include "course/tour/watchdog.h"
#include "support/course_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALVORE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVORE_LEAK_CHECK 1
#endif
#endif
#ifdef TALVORE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace talvore::testing::tour {
namespace {

constexpr char kChildVariable[] = "TALVORE_TOUR_LEAK_CHILD";
constexpr char kProbeVariable[] = "TALVORE_TOUR_LEAK_PROBE";

// Runs in the child only: the tour on the demo content, then a leak check. With the probe variable set it only
// leaks a few bytes, so that the parent can see that a leak is found.
TEST(TourLeakChild, WholeTour) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by Tour.NothingLeaks";
  if (std::getenv(kProbeVariable)) {
    [[maybe_unused]] static int* volatile lost = nullptr;
    lost = new int[16];
    lost = nullptr;
  } else {
    TourOptions o;
    o.resources = demoResources();
    o.volumes = demoVolumes();
    Watchdog dog("the leak check's tour");
    const TourReport r = runTour(o);
    EXPECT_TRUE(r.ok()) << r.describe();
  }
#ifdef TALVORE_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks after the tour (the report is above)";
#endif
}

#ifdef TALVORE_LEAK_CHECK
struct ChildRun {
  int status;
  std::string output;
};

// This test program again, running only the child test, with leak checking on: later options win.
ChildRun runChild(bool probe) {
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string options =
      std::string(given ? given : "") + (given && *given ? ":" : "") + "detect_leaks=1:exitcode=23";
  std::error_code ec;
  const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
  const std::string command = std::string("ASAN_OPTIONS='") + options + "' " + kChildVariable + "=1 " +
                              (probe ? std::string(kProbeVariable) + "=1 " : "") + "'" + self +
                              "' --gtest_filter=TourLeakChild.WholeTour 2>&1";
  ChildRun run{-1, {}};
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return run;
  std::array<char, 4096> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), child)) run.output.append(buf.data(), n);
  run.status = ::pclose(child);
  return run;
}
#endif

TEST(Tour, NothingLeaks) {
#ifndef TALVORE_LEAK_CHECK
  GTEST_SKIP() << "leaks are checked in the sanitizer build";
#else
  if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  // The check itself works here: a leak of 64 bytes fails the child.
  const ChildRun probe = runChild(true);
  EXPECT_TRUE(WIFEXITED(probe.status) && WEXITSTATUS(probe.status) != 0) << probe.output;
  EXPECT_NE(probe.output.find("LeakSanitizer"), std::string::npos) << probe.output;

  const ChildRun tour = runChild(false);
  EXPECT_TRUE(WIFEXITED(tour.status) && WEXITSTATUS(tour.status) == 0) << tour.output;
  EXPECT_EQ(tour.output.find("LeakSanitizer"), std::string::npos) << tour.output;
  EXPECT_NE(tour.output.find("[  PASSED  ] 1 test"), std::string::npos) << tour.output;
#endif
}

}  // namespace
}  // namespace talvore::testing::tour
