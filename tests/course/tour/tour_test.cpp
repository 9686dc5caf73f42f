// The whole-course tour on the intact demo content: every page, every mode, a whole drill, the credits, the exit.
#include <gtest/gtest.h>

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
  const TourReport r = runTour(demoTour());
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_TRUE(r.skipped.empty()) << r.describe();
  EXPECT_EQ(r.drillAnswers, 11) << r.describe();
  EXPECT_TRUE(r.scorePage) << r.describe();
  std::cout << r.describe();
}

}  // namespace
}  // namespace talvore::testing::tour
