// The click storm over the demo course: a few short storms from fixed seeds, an exit at a random moment of many
// more, and, by hand, the long storm and the replay of one seed.
//
//   TALVORE_STORM_HOURS=10 TALVORE_STORM_SEEDS=1,2 build/bin/course_tests --gtest_filter='StormFixture.LongStorm'
//   TALVORE_STORM_SEED=7 TALVORE_STORM_MS=240000 TALVORE_STORM_TRACE=120
//       build/bin/course_tests --gtest_filter='StormFixture.Replay'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "course/storm/storm.h"
#include "support/course_fixture.h"

namespace talvore::testing::storm {
namespace {

// What the course may hold at most: one object per media item of the catalogue, the label pictures that the text
// renderer keeps (its 256 most recent), a backdrop and a drawing layer per canvas, a frame and a movie per movie
// player, and a few more that a running sequence holds for a moment (a drill's wipe, a recording, a slide).
struct Limits {
  int64_t pictures = 0, sounds = 0, movies = 0;
};
Limits limits() {
  int canvases = 0, players = 0;
  for (const layout::ControlSpec& s : layout::kControls) {
    canvases += s.kind == layout::Kind::Canvas;
    players += s.kind == layout::Kind::MoviePlayer;
  }
  int cataloguePictures = 0, catalogueSounds = 0;
#define PICTURE(item, file) ++cataloguePictures;
#define SOUND(item, file) ++catalogueSounds;
#include "shell/media.def"
#undef PICTURE
#undef SOUND
  constexpr int kTextPictures = 256, kHeldBySequences = 16;
  return {cataloguePictures + kTextPictures + 2 * canvases + players + kHeldBySequences,
          catalogueSounds + kHeldBySequences, players + 1};
}

class StormFixture : public CourseFixture {
 protected:
  // Starts the course on the demo content and plays a storm of `stormMs` course time from `seed`, then its end.
  void playStorm(uint64_t seed, int64_t stormMs, int64_t traceFrom = -1) {
    startOnDemo();
    if (IsSkipped()) return;
    Config c;
    c.seed = seed;
    c.stormMs = stormMs;
    c.traceFrom = traceFrom;
    Storm storm(w(), h(), c);
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = storm.run() && storm.finish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Figures& f = storm.figures();
    std::printf("storm seed %llu: %.1f course minutes in %.2f s of wall time; %s\n", (unsigned long long)seed,
                double(h().now()) / 60'000.0, wall, f.text().c_str());
    const Limits most = limits();
    std::printf("  bound:             %lld pictures, %lld sounds, %lld movies\n", (long long)most.pictures,
                (long long)most.sounds, (long long)most.movies);
    ASSERT_TRUE(ok) << storm.failure();
    EXPECT_LE(f.peak.pictures, most.pictures);
    EXPECT_LE(f.peak.sounds, most.sounds);
    EXPECT_LE(f.peak.movies, most.movies);
  }
};

class ShortStorm : public StormFixture, public ::testing::WithParamInterface<uint64_t> {};

// A few course minutes per seed, then the exit.
TEST_P(ShortStorm, ClicksOverEveryPageThenTheExit) { playStorm(GetParam(), 4 * 60'000); }

INSTANTIATE_TEST_SUITE_P(Seeds, ShortStorm, ::testing::Values(1, 2, 3, 4, 5, 6));

class ExitStorm : public StormFixture, public ::testing::WithParamInterface<uint64_t> {};

// A shorter storm of a length drawn from the seed, so that the exit button meets the course in many states: on
// every page, during passages, recordings, videos and drill questions.
TEST_P(ExitStorm, TheExitAtARandomMomentEndsTheProgramThroughItsSequence) {
  playStorm(GetParam(), 20'000 + int64_t(GetParam() * 7919 % 80) * 1000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExitStorm, ::testing::Range(uint64_t{101}, uint64_t{113}));

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// The long storm, by hand: TALVORE_STORM_HOURS course hours for each seed of TALVORE_STORM_SEEDS (default 1).
TEST_F(StormFixture, LongStorm) {
  const std::optional<std::string> hours = env("TALVORE_STORM_HOURS");
  if (!hours) GTEST_SKIP() << "set TALVORE_STORM_HOURS to run the long storm";
  std::stringstream seeds(env("TALVORE_STORM_SEEDS").value_or("1"));
  std::string seed;
  bool first = true;
  while (std::getline(seeds, seed, ',')) {
    if (!first) {
      TearDown();
    }
    first = false;
    playStorm(std::stoull(seed), int64_t(std::stod(*hours) * 3'600'000.0));
    if (HasFailure()) return;
  }
}

// One seed again, by hand, with every event printed from TALVORE_STORM_TRACE on.
TEST_F(StormFixture, Replay) {
  const std::optional<std::string> seed = env("TALVORE_STORM_SEED");
  if (!seed) GTEST_SKIP() << "set TALVORE_STORM_SEED (and TALVORE_STORM_MS, TALVORE_STORM_TRACE) to replay a seed";
  playStorm(std::stoull(*seed), std::stoll(env("TALVORE_STORM_MS").value_or("240000")),
            std::stoll(env("TALVORE_STORM_TRACE").value_or("-1")));
}

}  // namespace
}  // namespace talvore::testing::storm
