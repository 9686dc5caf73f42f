// The whole-course tour on the intact demo content: every page, every mode, a whole drill, the credits, the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "course/tour/tour.h"
#include "support/course_fixture.h"

namespace talvore::testing::tour {
namespace {

TourOptions demoTour() {
  TourOptions o;
  o.resources = demoResources();
  o.volumes = demoVolumes();
  return o;
}

TEST(Tour, TheWholeCourseOnTheDemoContent) {
  if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  const auto t0 = std::chrono::steady_clock::now();
  const TourReport r = runTour(demoTour());
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_TRUE(r.skipped.empty()) << r.describe();
  EXPECT_EQ(r.drillAnswers, 11) << r.describe();
  EXPECT_TRUE(r.scorePage) << r.describe();
  // Every page of the course but the splash (left at once) and the credits and exit pages (left by their own
  // sequences) waited for the learner at some step.
  for (int page : {1, 3, 4, 5, 6, 7}) {
    EXPECT_NE(std::find(r.pages.begin(), r.pages.end(), page), r.pages.end()) << "page " << page;
  }
  // The focused item's four recordings (its own, its second, and the drill's two after a wrong answer on its card),
  // the first sound button's two, the drill's judgements, the opening, credits and exit music.
  for (const char* sound : {"U001.WAV", "U001T.WAV", "U001A.WAV", "U001B.WAV", "P01.WAV", "P001T.WAV", "RIGHT01.WAV",
                            "WRONG01.WAV", "music01.WAV", "ANTHEM1.WAV", "MUSIC.WAV"}) {
    EXPECT_TRUE(r.heard(sound)) << sound;
  }
  // The figure for the README (printed, never checked: the machine is shared).
  std::cout << "course time " << r.courseMs << " ms, wall time " << wallMs << " ms, " << double(r.courseMs) / wallMs
            << " times real time\n";
}

}  // namespace
}  // namespace talvore::testing::tour
