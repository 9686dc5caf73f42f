#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

std::vector<int> draws(pf::Random& r, int n, int lo, int hi) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(r.InRange(lo, hi));
  return out;
}

TEST(Random, ASeedGivesTheSameDrawsEveryTime) {
  pf::Random a, b;
  a.seed(42);
  b.seed(42);
  EXPECT_EQ(draws(a, 50, 1, 100), draws(b, 50, 1, 100));
  b.seed(43);
  a.seed(42);
  EXPECT_NE(draws(a, 50, 1, 100), draws(b, 50, 1, 100));

  // The mapping is our own, so these stay the same on every standard library; a change here changes the order
  // in which every seeded run draws.
  pf::Random r;
  r.seed(1);
  EXPECT_EQ(draws(r, 10, 0, 9), (std::vector<int>{8, 2, 0, 6, 4, 9, 8, 5, 8, 4}));
}

TEST(Random, EveryValueOfTheRangeComesUpAboutEquallyOften) {
  pf::Random r;
  r.seed(7);
  std::map<int, int> count;
  for (int i = 0; i < 12000; ++i) ++count[r.InRange(1, 6)];
  ASSERT_EQ(count.size(), 6u);  // 1..6 and nothing else
  EXPECT_EQ(count.begin()->first, 1);
  EXPECT_EQ(count.rbegin()->first, 6);
  for (const auto& [value, n] : count) {
    EXPECT_GT(n, 1700) << value;
    EXPECT_LT(n, 2300) << value;
  }
}

TEST(Random, BoundsInEitherOrderAndAtTheExtremes) {
  pf::Random r;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.InRange(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    const int v = r.InRange(10, 3);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 10);
  }
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    const int v = r.InRange(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
  for (int i = 0; i < 100; ++i) EXPECT_LE(r.InRange(INT_MAX - 1, INT_MAX), INT_MAX);
}

TEST(Random, ScriptedValuesComeFirstClampedAndLeaveTheEngineAlone) {
  pf::Random plain, scripted;
  plain.seed(99);
  scripted.seed(99);
  scripted.script({3, 0, 50, -7});
  EXPECT_EQ(scripted.scriptLeft(), 4u);
  EXPECT_EQ(scripted.InRange(1, 6), 3);
  EXPECT_EQ(scripted.InRange(1, 6), 1);   // clamped up
  EXPECT_EQ(scripted.InRange(1, 6), 6);   // clamped down
  EXPECT_EQ(scripted.InRange(6, 1), 1);   // bounds in either order
  EXPECT_EQ(scripted.scriptLeft(), 0u);
  // Scripted draws took nothing from the engine: the seeded sequence carries on from its start.
  EXPECT_EQ(draws(scripted, 20, 1, 1000), draws(plain, 20, 1, 1000));

  scripted.script({4, 4});
  scripted.script({2});  // a new script replaces the old
  EXPECT_EQ(scripted.InRange(1, 6), 2);
  EXPECT_EQ(scripted.scriptLeft(), 0u);
}

TEST(Random, OneSharedSource) { EXPECT_EQ(&pf::Random::get(), &pf::Random::get()); }

}  // namespace
