// Every item of the media catalogue and the exact file it opens, written out here by hand. Each file of the
// resources folder is made different from all the others (a picture by its width, a sound by its length), so an
// item that opens another item's file, or a file name off by one letter, shows here. Beside each file lie
// decoys under the same name in other cases: a name whose case is wrong would find one of them first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/media.h"
#include "support/bmp_writer.h"
#include "support/course_fixture.h"
#include "support/wav_writer.h"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

struct PictureRow {
  const char* item;
  pf::PicturePtr (*open)();
  const char* file;
};
struct SoundRow {
  const char* item;
  pf::SoundPtr (*open)();
  const char* file;
};

#define ROW(item, file) {#item, media::item, file}
const PictureRow kPictures[] = {
    // The splash page, the main menu and the exit page.
    ROW(SPLASH01, "SPLASH01.BMP"), ROW(SPLASH02, "SPLASH02.BMP"), ROW(SPLASH03, "SPLASH03.BMP"),
    ROW(SPLASH04, "SPLASH04.BMP"), ROW(SPLASH05, "SPLASH05.BMP"), ROW(SPLASH, "SPLASH.BMP"),
    ROW(MAINB, "MAINB.BMP"), ROW(MAIN_03, "MAIN_03.BMP"), ROW(MAIN_02, "MAIN_02.BMP"), ROW(MAIN_01, "MAIN_01.BMP"),
    ROW(MAIN_04, "MAIN_04.BMP"), ROW(WHITE, "WHITE.BMP"),
    // The vocabulary and pronunciation pages' frames.
    ROW(HOLB, "HOLB.BMP"), ROW(HOL_03, "HOL_03.BMP"), ROW(HOL_02, "HOL_02.BMP"), ROW(HOL_01, "HOL_01.BMP"),
    ROW(HOL_04, "HOL_04.BMP"), ROW(PRONUNB, "PRONUNB.BMP"), ROW(PRONU_05, "PRONU_05.BMP"),
    ROW(PRONU_04, "PRONU_04.BMP"), ROW(PRONU_03, "PRONU_03.BMP"), ROW(PRONU_02, "PRONU_02.BMP"),
    ROW(PRONU_01, "PRONU_01.BMP"),
    // The drill and score pages at creation.
    ROW(SCORE, "SCORE.BMP"), ROW(DRILL1FILL, "DRILL03.BMP"), ROW(DRILL08, "DRILL08.BMP"),
    // The sound buttons' highlights.
    ROW(b, "b.bmp"), ROW(ch, "ch.bmp"), ROW(D, "D.bmp"), ROW(gh, "gh.bmp"), ROW(H, "H.bmp"), ROW(j, "j.bmp"),
    ROW(ibmp, "i.bmp"), ROW(m, "m.bmp"), ROW(nbmp, "n.bmp"), ROW(ng, "ng.bmp"), ROW(P, "P.bmp"),
    ROW(q_min, "q_min.bmp"), ROW(Q, "Q.bmp"), ROW(r, "r.bmp"), ROW(S, "S.bmp"), ROW(t, "t.bmp"),
    ROW(tlh, "tlh.bmp"), ROW(v, "v.bmp"), ROW(w, "w.bmp"), ROW(ybmp, "y.bmp"), ROW(abmp, "a.bmp"),
    ROW(ebmp, "e.bmp"), ROW(lmaiusc, "l.bmp"), ROW(obmp, "o.bmp"), ROW(ubmp, "u.bmp"), ROW(aw, "aw.bmp"),
    ROW(ay, "ay.bmp"), ROW(ew, "ew.bmp"), ROW(ey, "ey.bmp"), ROW(lw, "lw.bmp"), ROW(ly, "ly.bmp"),
    ROW(oy, "oy.bmp"), ROW(uy, "uy.bmp"), ROW(apostro, "'.bmp"),
    // The pronunciation page's option buttons and bar.
    ROW(PRONUNPHONEME, "PRONUNPHONEME.bmp"), ROW(PRONUNMORE, "PRONUNMORE.bmp"),
    ROW(PRONUNEXAMPLE, "PRONUNEXAMPLE.bmp"), ROW(PRONUNHOL, "PRONUNHOL.bmp"), ROW(PRONUNDRILL, "PRONUNDRILL.bmp"),
    // The vocabulary page's bar and buttons.
    ROW(phone, "phone.bmp"), ROW(drill, "drill.bmp"), ROW(btnprev, "btnprev.BMP"), ROW(btnnext, "btnnext.bmp"),
    ROW(categoryhol, "categoryhol.bmp"), ROW(illustration, "illustration.bmp"), ROW(tutor, "tutor.bmp"),
    ROW(more1, "more1.bmp"), ROW(cover, "cover.bmp"),
    // The main menu's category highlights.
    ROW(HPHRASES, "HPHRASES.bmp"), ROW(HMYTHS, "HMYTHS.bmp"), ROW(HCURSES, "HCURSES.bmp"), ROW(HHOL, "HHOL.bmp"),
    ROW(HCOMMANDS, "HCOMMANDS.bmp"), ROW(HFOOD, "HFOOD.bmp"), ROW(HWEAPONS, "HWEAPONS.bmp"),
    ROW(HRITUALS, "HRITUALS.bmp"),
    // The drill pages' answer badges.
    ROW(drill1Right, "drill1Right.bmp"), ROW(drill1Wrong, "drill01Wrong.bmp"),
};
const SoundRow kSounds[] = {
    ROW(COMP2, "COMP2.WAV"),     ROW(RECONMOD, "RECONMOD.wav"), ROW(RECON01, "RECON01.WAV"),
    ROW(RECON05, "RECON05.WAV"), ROW(RECON02, "RECON02.WAV"),   ROW(RECON10, "RECON10.wav"),
    ROW(CHIRP, "CHIRP.WAV"),     ROW(music01, "music01.WAV"),   ROW(COMP1, "COMP1.WAV"),
    ROW(COMP4, "COMP4.WAV"),     ROW(MUSIC, "MUSIC.WAV"),
};
#undef ROW

// Picture n is n + 1 pixels wide; sound n lasts 100 (n + 1) ms. The decoys are wider and shorter than all.
int pictureWidth(size_t n) { return int(n) + 1; }
int soundMs(size_t n) { return 100 * (int(n) + 1); }
constexpr int kDecoyWidth = 200, kDecoyMs = 50;

// The name in upper case, in lower case, and with its extension's case turned, where these differ from it.
std::vector<std::string> decoys(const std::string& file) {
  std::string upper = file, lower = file, turned = file;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const size_t dot = file.rfind('.');
  for (size_t k = dot + 1; k < turned.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(turned[k]);
    turned[k] = char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
  }
  std::vector<std::string> names;
  for (const std::string& d : {upper, lower, turned}) {
    if (d != file && std::find(names.begin(), names.end(), d) == names.end()) names.push_back(d);
  }
  return names;
}

bool writePicture(const fs::path& path, int width) {
  fixtures::BmpLayout l;
  l.width = width;
  l.height = 2;
  const std::vector<uint32_t> px(size_t(width) * 2, 0xFF408020u);
  return fixtures::writeBmpFile(path.string(), fixtures::encodeBmp(l, px));
}

bool writeSound(const fs::path& path, int ms) {
  const auto tone = fixtures::makeSineTone({}, 22050, 1, size_t(22050) * size_t(ms) / 1000);
  return fixtures::wav::writeFile(path.string(), fixtures::wavPcm16(tone, 1, 22050));
}

class MediaCatalogueValues : public CourseFixture {
 protected:
  void SetUp() override {
    res_ = fs::temp_directory_path() / ("talvore-catalogue-" + std::to_string(::getpid()));
    fs::remove_all(res_);
    fs::create_directories(res_);
  }
  void TearDown() override {
    CourseFixture::TearDown();
    fs::remove_all(res_);
  }
  fs::path res_;
};

TEST_F(MediaCatalogueValues, EveryItemOpensItsOwnFile) {
  ASSERT_EQ(std::size(kPictures), 84u);
  ASSERT_EQ(std::size(kSounds), 11u);
  // The catalogue holds these items and no more.
  int pictures = 0, sounds = 0;
#define PICTURE(item, file) ++pictures;
#define SOUND(item, file) ++sounds;
#include "shell/media.def"
#undef PICTURE
#undef SOUND
  EXPECT_EQ(pictures, 84);
  EXPECT_EQ(sounds, 11);

  for (const PictureRow& r : kPictures) {
    for (const std::string& d : decoys(r.file)) ASSERT_TRUE(writePicture(res_ / d, kDecoyWidth)) << d;
  }
  for (const SoundRow& r : kSounds) {
    for (const std::string& d : decoys(r.file)) ASSERT_TRUE(writeSound(res_ / d, kDecoyMs)) << d;
  }
  for (size_t n = 0; n < std::size(kPictures); ++n) {
    ASSERT_TRUE(writePicture(res_ / kPictures[n].file, pictureWidth(n))) << kPictures[n].file;
  }
  for (size_t n = 0; n < std::size(kSounds); ++n) {
    ASSERT_TRUE(writeSound(res_ / kSounds[n].file, soundMs(n))) << kSounds[n].file;
  }
  start(res_.string(), std::nullopt);

  for (size_t n = 0; n < std::size(kPictures); ++n) {
    const PictureRow& r = kPictures[n];
    const pf::PicturePtr pic = r.open();
    ASSERT_NE(pic, nullptr) << r.item << " does not open \"" << r.file << "\"";
    EXPECT_EQ(pic->Width(), pictureWidth(n)) << r.item << " opens another file than \"" << r.file << "\"";
    // The control table names its initial backdrops by item.
    EXPECT_EQ(media::pictureByName(r.item), pic) << r.item;
  }
  for (size_t n = 0; n < std::size(kSounds); ++n) {
    const SoundRow& r = kSounds[n];
    const pf::SoundPtr sound = r.open();
    ASSERT_NE(sound, nullptr) << r.item << " does not open \"" << r.file << "\"";
    EXPECT_EQ(sound->durationMs(), soundMs(n)) << r.item << " opens another file than \"" << r.file << "\"";
  }
}

}  // namespace
}  // namespace talvore::testing
