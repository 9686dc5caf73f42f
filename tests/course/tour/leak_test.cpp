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

// Runs in the child only: the tour on the demo content, then a leak check.
TEST(TourLeakChild, WholeTour) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by Tour.NothingLeaks";
  TourOptions o;
  o.resources = demoResources();
  o.volumes = demoVolumes();
  {
    Watchdog dog("the leak check's tour");
    const TourReport r = runTour(o);
    EXPECT_TRUE(r.ok()) << r.describe();
  }
#ifdef TALVORE_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks after the tour (the report is above)";
#endif
}

TEST(Tour, NothingLeaks) {
#ifndef TALVORE_LEAK_CHECK
  GTEST_SKIP() << "leaks are checked in the sanitizer build";
#else
  if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  // Later options win: leak checking is on, and a leak fails the child.
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(given ? given : "") + (given && *given ? ":" : "") +
                              "detect_leaks=1:exitcode=23";
  std::error_code ec;
  const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
  ASSERT_FALSE(self.empty());
  const std::string command = std::string("ASAN_OPTIONS='") + options + "' " + kChildVariable + "=1 '" + self +
                              "' --gtest_filter=TourLeakChild.WholeTour 2>&1";
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  std::array<char, 4096> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), child)) output.append(buf.data(), n);
  const int status = ::pclose(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
#endif
}

}  // namespace
}  // namespace talvore::testing::tour
