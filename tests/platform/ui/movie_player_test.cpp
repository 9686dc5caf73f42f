// A movie player whose Stop handler plays its movie again: a loop, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/files/folder_item.h"
#include "platform/ui/window.h"
#include "support/avi_writer.h"
#include "support/media_fixture.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

using MoviePlayerLoop = fixtures::MediaFixture;

// Every play of the loop shows the same pictures at the same moments from its start, and lasts as long, as the
// first. The file is deleted once the first play has begun: the plays after it start the open decoder over, they
// do not open the file again.
TEST_F(MoviePlayerLoop, EveryPlayShowsTheSamePicturesAtTheSameTimes) {
  struct Case {
    const char* name;
    fixtures::AviCodec codec;
    int audioMs;
    Rect rect;
  };
  const Case cases[] = {{"scaled_with_sound", fixtures::AviCodec::Mpeg4, 900, {100, 80, 235, 174}},
                        {"own_size_silent", fixtures::AviCodec::Mjpeg, -1, {7, 9, 45, 27}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::AviSpec spec;
    spec.width = 45;
    spec.height = 27;
    spec.frames = 8;
    spec.fpsNum = 10;
    spec.codec = c.codec;
    spec.pattern = true;
    spec.audioMs = c.audioMs;
    const std::string path = writeAvi(std::string(c.name) + ".avi", spec);

    Harness h;
    Window w;
    auto& panel = w.add<PagePanel>("PagePanel1", 1);
    panel.setRect(0, 0, 640, 480);
    auto& player = w.add<MoviePlayer>("MoviePlayer1", kNoIndex);
    player.setRect(c.rect.x, c.rect.y, c.rect.w, c.rect.h);
    player.Visible(true);
    attachWindow(w, h.backend());
    w.open();
    MoviePtr movie = GetFolderItem(path)->OpenAsMovie();
    ASSERT_TRUE(movie);
    player.Movie(movie);

    constexpr int kPlays = 4;
    std::vector<int64_t> starts;
    player.onStop = [&](MoviePlayer& p) {
      starts.push_back(h.now());
      if (starts.size() < kPlays) p.Play();
    };
    const int64_t t0 = h.now();
    player.Play();
    fs::remove(path);
    ASSERT_TRUE(player.isPlaying());

    // What the player's rectangle shows at each ms of the run.
    std::map<int64_t, std::vector<uint32_t>> shown;
    while (starts.size() < kPlays && h.now() < t0 + 20'000) {
      std::vector<uint32_t>& px = shown[h.now()];
      for (int y = c.rect.y; y < c.rect.y + c.rect.h; ++y)
        for (int x = c.rect.x; x < c.rect.x + c.rect.w; ++x) px.push_back(h.frame().at(x, y));
      h.runFor(1);
    }
    ASSERT_EQ(starts.size(), size_t(kPlays));
    EXPECT_FALSE(player.isPlaying());
    starts.insert(starts.begin(), t0);
    const int64_t length = starts[1] - starts[0];
    EXPECT_GE(length, movie->durationMs());
    for (int play = 1; play < kPlays; ++play) {
      SCOPED_TRACE(testing::Message() << "play " << play + 1);
      EXPECT_EQ(starts[size_t(play) + 1] - starts[size_t(play)], length);
      // From the moment its first frame is due (the last frame of the play before stays until then).
      for (int64_t ms = 1; ms < length; ++ms)
        ASSERT_TRUE(shown[starts[size_t(play)] + ms] == shown[starts[0] + ms]) << ms << " ms into the play";
    }
    player.Close();
  }
}

}  // namespace
}  // namespace pf
