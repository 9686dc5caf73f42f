// The video wait that three pages share: the flag, the player, the 200 ms polls, and videos that cannot be opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "shell/main_window.h"
#include "shell/video.h"
#include "support/avi_writer.h"
#include "support/course_fixture.h"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

class VideoWaitTest : public CourseFixture {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("talvore-video-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "volumes" / "Untitled" / "AVI");
    fixtures::AviSpec spec;
    spec.frames = 10;  // one second
    ASSERT_TRUE(fixtures::writeAvi((root_ / "volumes" / "Untitled" / "AVI" / "CLIP.AVI").string(), spec));
    // A movie beside the video folder, which no name from the disc may reach.
    ASSERT_TRUE(fixtures::writeAvi((root_ / "volumes" / "Untitled" / "OUTSIDE.AVI").string(), spec));
    start(std::nullopt, (root_ / "volumes").string());
    // The page's own Stop handler does just this; the test binds it so as not to depend on a lesson.
    w().player("MoviePlayer2").onStop = [this](pf::MoviePlayer&) {
      ++stops_;
      w().runvideo = 0;
    };
  }
  void TearDown() override {
    CourseFixture::TearDown();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Plays `name` in MoviePlayer2 on a thread of the window and records what the wait did.
  void play(const std::string& name) {
    pf::Thread& t = w().thr("ThrHolTutor");
    t.setBody([this, &t, name] {
      started_ = h().now();
      opened_ = playVideo(t, w(), w().player("MoviePlayer2"), name);
      ended_ = h().now();
    });
    t.Run();
    ASSERT_TRUE(waitIdle("ThrHolTutor", 10'000));
  }

  fs::path root_;
  int stops_ = 0;
  std::optional<bool> opened_;
  int64_t started_ = -1, ended_ = -1;
};

TEST_F(VideoWaitTest, WaitsForTheStopAndSeesItAtTheNextPoll) {
  play("CLIP.AVI");
  ASSERT_EQ(opened_, true);
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(w().runvideo, 0);
  EXPECT_TRUE(w().player("MoviePlayer2").Visible());
  // The movie lasts a second; the wait sees its Stop at a 200 ms poll, no later.
  const int64_t waited = ended_ - started_;
  EXPECT_GE(waited, 1000);
  EXPECT_LE(waited, 1200);
  EXPECT_EQ(waited % 200, 0);
}

TEST_F(VideoWaitTest, AVideoThatCannotBeOpenedIsNotWaitedFor) {
  // Missing, empty, a folder, and names that try to leave the video folder.
  for (const std::string& name :
       std::initializer_list<std::string>{"NONE.AVI", "", "../OUTSIDE.AVI", "/OUTSIDE.AVI", ".", "..",
                                          std::string("CLIP.AVI\0x", 10)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openDiscVideo(name), nullptr);
    w().runvideo = 0;
    play(name);
    EXPECT_EQ(opened_, false);
    EXPECT_EQ(ended_, started_);
    // The flag stays up after a video that did not open; nothing was played or shown.
    EXPECT_EQ(w().runvideo, 1);
    EXPECT_EQ(stops_, 0);
    EXPECT_FALSE(w().player("MoviePlayer2").Visible());
  }
  EXPECT_NE(openDiscVideo("CLIP.AVI"), nullptr);
  EXPECT_NE(openDiscVideo("clip.avi"), nullptr) << "names are matched without regard to case";
}

}  // namespace
}  // namespace talvore::testing
