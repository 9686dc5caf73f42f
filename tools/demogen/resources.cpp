// The resources folder: page pictures and their animation frames, the lit forms of the buttons, the menu's
// category highlights, the drill badges and the cue sounds.
#include <cstdio>

#include "content.h"
#include "cues.h"
#include "generate.h"

namespace demogen {

namespace {

struct Writer {
  const Tree& out;
  int failures = 0;
  void bmp(const std::string& name, const Image& img) {
    if (!out.write(name, encodeBmp(img))) ++failures;
  }
  void wav(const std::string& name, const Pcm& pcm) {
    if (!out.write(name, encodeWav(pcm))) ++failures;
  }
};

// Frame `step` of `steps` of a screen change: the page faded towards `towards`, with a band that grows frame by
// frame and the frame's name.
Image fadeFrame(Artist& a, const Image& page, Rgb towards, double amount, int step, int steps, const std::string& name) {
  Image img = page;
  img.tint(towards, amount);
  a.progressBand(img, step, steps, Rgb{255, 170, 40});
  a.nameTag(img, name);
  return img;
}

Image tagged(Artist& a, Image img, const std::string& name) {
  a.nameTag(img, name);
  return img;
}

Image highlight(Artist& a, int page, const std::string& control, int index = -1) {
  return a.page(page, {control}).crop(Artist::rectOf(control, index));
}

Image badge(Artist& a, bool right) {
  Image img(85, 26);
  const Rgb base = right ? Rgb{30, 150, 60} : Rgb{190, 40, 40};
  img.verticalGradient(Rect{0, 0, 85, 26}, lighter(base, 0.25), base);
  img.frame(Rect{0, 0, 85, 26}, palette::kWhite);
  a.type().box(img, Rect{2, 1, 81, 24}, right ? "Right!" : "Wrong", palette::kWhite, Face::SansBold, 16);
  return img;
}

// The More button while the item has no second recording: greyed and struck through.
Image cover(Artist& a) {
  const Rect r = Artist::rectOf("btnmore");
  Image img(r.w, r.h);
  img.fill(Rect{0, 0, r.w, r.h}, Rgb{90, 94, 102});
  img.frame(Rect{0, 0, r.w, r.h}, Rgb{130, 134, 142});
  a.type().box(img, Rect{1, 1, r.w - 2, r.h - 2}, "More", Rgb{150, 154, 162}, Face::Sans, 13);
  for (int x = 3; x < r.w - 3; ++x) img.set(x, 3 + (x - 3) * (r.h - 7) / (r.w - 7), Rgb{200, 60, 60});
  return img;
}

}  // namespace

int writeResources(const Tree& out, Artist& a) {
  Writer w{out};
  char name[32];

  // Splash page: the title comes up out of the background frame by frame.
  const Image splash = a.page(0);
  for (int k = 1; k <= 5; ++k) {
    std::snprintf(name, sizeof name, "SPLASH%02d.BMP", k);
    w.bmp(name, fadeFrame(a, splash, Rgb{250, 236, 204}, 0.85 * (6 - k) / 6.0, k, 6, name));
  }
  w.bmp("SPLASH.BMP", tagged(a, splash, "SPLASH.BMP"));

  // Main menu and the exit page. The menu fades to white frame by frame on its way out (MAIN_01 to MAIN_04),
  // which is also how the exit page reaches WHITE.
  const Image menu = a.page(1);
  w.bmp("MAINB.BMP", tagged(a, menu, "MAINB.BMP"));
  for (int k = 1; k <= 4; ++k) {
    std::snprintf(name, sizeof name, "MAIN_%02d.BMP", k);
    w.bmp(name, fadeFrame(a, menu, palette::kWhite, k / 5.0, k, 5, name));
  }
  w.bmp("WHITE.BMP", tagged(a, a.page(2), "WHITE.BMP"));

  // Vocabulary page.
  const Image vocabulary = a.page(3);
  w.bmp("HOLB.BMP", tagged(a, vocabulary, "HOLB.BMP"));
  for (int k = 1; k <= 4; ++k) {
    std::snprintf(name, sizeof name, "HOL_%02d.BMP", k);
    w.bmp(name, fadeFrame(a, vocabulary, palette::kWhite, k / 5.0, k, 5, name));
  }

  // Pronunciation page.
  const Image pronunciation = a.page(4);
  w.bmp("PRONUNB.BMP", tagged(a, pronunciation, "PRONUNB.BMP"));
  for (int k = 1; k <= 5; ++k) {
    std::snprintf(name, sizeof name, "PRONU_%02d.BMP", k);
    w.bmp(name, fadeFrame(a, pronunciation, palette::kWhite, k / 6.0, k, 6, name));
  }

  // Drill and score pages as created, before a drill gives them pictures from the disc.
  w.bmp("SCORE.BMP", tagged(a, a.page(6), "SCORE.BMP (resources)"));
  w.bmp("DRILL03.BMP", tagged(a, a.page(5), "DRILL03.BMP"));
  w.bmp("DRILL08.BMP", tagged(a, a.page(7), "DRILL08.BMP (resources)"));

  // The sound buttons' lit forms.
  static constexpr const char* kSoundButtonFiles[34] = {
      "b.bmp",  "ch.bmp", "D.bmp",  "gh.bmp", "H.bmp",  "j.bmp",  "i.bmp",     "m.bmp",  "n.bmp",  "ng.bmp", "P.bmp",  "q_min.bmp",
      "Q.bmp",  "r.bmp",  "S.bmp",  "t.bmp",  "tlh.bmp", "v.bmp", "w.bmp",     "y.bmp",  "a.bmp",  "e.bmp",  "l.bmp",  "o.bmp",
      "u.bmp",  "aw.bmp", "ay.bmp", "ew.bmp", "ey.bmp", "lw.bmp", "ly.bmp",    "oy.bmp", "uy.bmp", "'.bmp"};
  for (int n = 1; n <= 34; ++n) {
    std::snprintf(name, sizeof name, "btnP%02d", n);
    w.bmp(kSoundButtonFiles[n - 1], highlight(a, 4, name));
  }
  w.bmp("PRONUNPHONEME.bmp", highlight(a, 4, "btnPronunPhon"));
  w.bmp("PRONUNMORE.bmp", highlight(a, 4, "btnPronunMore"));
  w.bmp("PRONUNEXAMPLE.bmp", highlight(a, 4, "btnPronunExam"));

  // Navigation bars with the chosen tab lit.
  const Rect pronunBar = Artist::rectOf("cnvPronunbar");
  const Rect holBar = Artist::rectOf("cnvHolbar");
  w.bmp("PRONUNHOL.bmp", a.page(4, {"btnPhoneHol"}).crop(pronunBar));
  w.bmp("PRONUNDRILL.bmp", a.page(4, {"btnPhoneDrill"}).crop(pronunBar));
  w.bmp("phone.bmp", a.page(3, {"btnHolPhone"}).crop(holBar));
  w.bmp("drill.bmp", a.page(3, {"btnHolDrill"}).crop(holBar));

  // Vocabulary page buttons.
  w.bmp("btnprev.BMP", highlight(a, 3, "btnHolPrev"));
  w.bmp("btnnext.bmp", highlight(a, 3, "btnHolNext"));
  w.bmp("categoryhol.bmp", highlight(a, 3, "btnCategory"));
  w.bmp("illustration.bmp", highlight(a, 3, "btnIllustration"));
  w.bmp("tutor.bmp", highlight(a, 3, "btnTutor"));
  w.bmp("more1.bmp", highlight(a, 3, "btnmore"));
  w.bmp("cover.bmp", cover(a));

  // The main menu's overlays with one category lit.
  static constexpr const char* kCategoryFiles[8] = {"HPHRASES.bmp", "HMYTHS.bmp",  "HCURSES.bmp",   "HHOL.bmp",
                                                    "HCOMMANDS.bmp", "HFOOD.bmp", "HWEAPONS.bmp", "HRITUALS.bmp"};
  for (int cat = 1; cat <= 8; ++cat) {
    const Rect overlay = Artist::rectOf(cat <= 4 ? "btnOverPhrases" : "btnOverCommands");
    w.bmp(kCategoryFiles[cat - 1], a.page(1, {categoryHotSpot(cat)}).crop(overlay));
  }

  w.bmp("drill1Right.bmp", badge(a, true));
  w.bmp("drill01Wrong.bmp", badge(a, false));

  for (const char* cueName : {"COMP2.WAV", "RECONMOD.wav", "RECON01.WAV", "RECON05.WAV", "RECON02.WAV", "RECON10.wav",
                              "CHIRP.WAV", "music01.WAV", "COMP1.WAV", "COMP4.WAV", "MUSIC.WAV"})
    w.wav(cueName, cue(cueName));
  return w.failures;
}

}  // namespace demogen
