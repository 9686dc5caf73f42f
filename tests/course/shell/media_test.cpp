// The media catalogue: one shared object per item, pictures looked for again until found, sounds tried once.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/event_loop.h"
#include "platform/media/live_count.h"
#include "shell/media.h"
#include "support/bmp_writer.h"
#include "support/course_fixture.h"
#include "support/wav_writer.h"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own resources folder, named by process id, and writes files into it before or
// after start to show when the catalogue looks for them.
class MediaCatalogue : public CourseFixture {
 protected:
  void SetUp() override {
    res_ = fs::temp_directory_path() / ("talvore-res-" + std::to_string(::getpid()));
    fs::create_directories(res_);
  }
  // The base fixture's teardown runs first, and the folder and everything written into it are
  // removed after.
  void TearDown() override {
    CourseFixture::TearDown();
    fs::remove_all(res_);
  }
  // Writes a flat 24-bit picture, 640 by 480 unless sized, so the splash test's frame pixel at
  // (320, 20) lies on it.
  void putPicture(const std::string& name, uint32_t argb, int w = 640, int h = 480) {
    fixtures::BmpLayout l;
    l.width = w;
    l.height = h;
    l.bits = 24;
    std::vector<uint32_t> px(size_t(w) * h, argb);
    ASSERT_TRUE(fixtures::writeBmpFile((res_ / name).string(), fixtures::encodeBmp(l, px)));
  }
  // The sample count is 22050 × ms / 1000; for example, 300 ms gives 6615 mono 16-bit samples.
  void putSound(const std::string& name, int ms) {
    auto tone = fixtures::makeSineTone({}, 22050, 1, size_t(22050) * ms / 1000);
    ASSERT_TRUE(fixtures::wav::writeFile((res_ / name).string(), fixtures::wavPcm16(tone, 1, 22050)));
  }
  fs::path res_;
};

TEST_F(MediaCatalogue, SplashPageShowsSplashPictureWithThePointerHidden) {
  putPicture("SPLASH01.BMP", 0xFF10A040u);
  start(res_.string(), std::nullopt);
  h().runFor(0);
  EXPECT_EQ(w().PagePanel1().Value(), 0);
  EXPECT_EQ(w().cnv("cnvStartsplash").Backdrop(), media::SPLASH01());
  // The frame pixel shows SPLASH01's colour, so the picture is drawn and not only set as the
  // backdrop.
  EXPECT_EQ(h().frame().at(320, 20), 0xFF10A040u);
  EXPECT_FALSE(h().backend().cursorVisible());
  EXPECT_EQ(h().backend().title(), "Morvane Talvore");
}

TEST_F(MediaCatalogue, MissingPageBackgroundLeavesItsCanvasBlankAndStartUpGoesOn) {
  putPicture("SPLASH01.BMP", 0xFF10A040u);
  start(res_.string(), std::nullopt);
  // Only SPLASH01 exists, so these backgrounds stay nil, yet ThrStart still runs.
  EXPECT_EQ(w().cnv("cnvPronun").Backdrop(), nullptr);
  EXPECT_EQ(w().cnv("cnvMain").Backdrop(), nullptr);
  EXPECT_NE(w().thr("ThrStart").State(), pf::Thread::kNotRunning);
}

TEST_F(MediaCatalogue, PicturesAreSharedAndLookedForAgainUntilFound) {
  start(res_.string(), std::nullopt);
  // A picture missing now is not remembered as missing: the next call, after the file appears,
  // opens it.
  EXPECT_EQ(media::more1(), nullptr);
  putPicture("more1.bmp", 0xFF0000FFu, 20, 10);
  pf::PicturePtr first = media::more1();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(media::more1(), first);
  fs::remove(res_ / "more1.bmp");
  EXPECT_EQ(media::more1(), first);  // never read again
  // Exact file names, case included.
  putPicture("BTNPREV.BMP", 0xFF00FF00u, 8, 8);
  // These two names differ only in case; the red pixel proves the exact name "btnprev.BMP" was
  // opened.
  putPicture("btnprev.BMP", 0xFFFF0000u, 8, 8);
  ASSERT_NE(media::btnprev(), nullptr);
  EXPECT_EQ(media::btnprev()->pixel(0, 0), 0xFFFF0000u);
  // This item's file name differs from the item's own name.
  putPicture("DRILL03.BMP", 0xFF123456u, 4, 4);
  EXPECT_NE(media::DRILL1FILL(), nullptr);
  putPicture("'.bmp", 0xFF654321u, 4, 4);
  EXPECT_NE(media::apostro(), nullptr);
}

// A picture that everyone let go costs only its file, and comes back from that file, never read from disk again.
TEST_F(MediaCatalogue, APictureNobodyHoldsComesBackFromItsKeptFile) {
  start(res_.string(), std::nullopt);
  putPicture("more1.bmp", 0xFF0000FFu, 20, 10);
  // Counting live Pictures around the scope shows the catalogue holds no strong reference once the
  // caller lets go.
  const int64_t before = pf::LiveCount<pf::Picture>::live();
  {
    pf::PicturePtr first = media::more1();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixel(19, 9), 0xFF0000FFu);
    EXPECT_EQ(pf::LiveCount<pf::Picture>::live(), before + 1);
  }
  EXPECT_EQ(pf::LiveCount<pf::Picture>::live(), before);
  // The file is rewritten in red, but the blue pixel read back below shows the picture is rebuilt
  // from what was kept at first read.
  putPicture("more1.bmp", 0xFFFF0000u, 20, 10);  // changed on disk: never read again
  pf::PicturePtr again = media::more1();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Width(), 20);
  EXPECT_EQ(again->pixel(19, 9), 0xFF0000FFu);
  EXPECT_EQ(media::more1(), again);
  // Lookup by the item's name gives the same object.
  EXPECT_EQ(media::pictureByName("more1"), again);
}

TEST_F(MediaCatalogue, SoundsAreTriedOnceAndKeepTheirVolume) {
  putSound("COMP2.WAV", 300);
  start(res_.string(), std::nullopt);
  EXPECT_EQ(media::CHIRP(), nullptr);
  putSound("CHIRP.WAV", 100);
  // Unlike pictures, a sound's miss is kept, so CHIRP stays nil after its file appears.
  EXPECT_EQ(media::CHIRP(), nullptr);  // one attempt per run
  pf::SoundPtr s = media::COMP2();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(media::COMP2(), s);
  // The volume set here is seen through the next call because both calls return the same shared
  // object.
  media::COMP2()->Volume(50);
  EXPECT_EQ(media::COMP2()->Volume(), 50);
}

TEST_F(MediaCatalogue, WithoutAResourcesFolderEverythingIsNil) {
  start(std::nullopt, std::nullopt);
  EXPECT_EQ(media::MAINB(), nullptr);
  EXPECT_EQ(media::MUSIC(), nullptr);
  EXPECT_EQ(w().cnv("cnvStartsplash").Backdrop(), nullptr);
}

}  // namespace
}  // namespace talvore::testing
