// The main menu: its opening, the eight category hot spots and the passage from the menu to the vocabulary page.
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

// What every category hot spot does: unless a passage already runs, light the category's group with its
// highlight picture, remember the category and start the passage. Any member of a hot spot's set acts the same.
bool chooseCategory(class MAIN& w, CanvasName overlay, PictureItem highlight, int32_t cat) {
  if (w.thr("ThrMain2").State() != pf::Thread::kNotRunning) return false;
  w.cnv(overlay).Backdrop(highlight());
  w.cnv(overlay).Visible(true);
  w.cat = cat;
  w.thr("ThrMain2").Run();
  return false;
}

}  // namespace

void MAIN::ThrMain1_Run(pf::Thread& me) {
  PagePanel1().Value(1);
  animate(me, cnv("cnvMain"),
          {{media::MAIN_03, 250},
           {media::MAIN_02, 250, media::RECON02},
           {media::MAIN_01, 250},
           {media::MAINB, 0, media::RECON02}});
  showPointer();
}

bool MAIN::btnPhrases_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverPhrases", media::HPHRASES, 1);
}
bool MAIN::btnMyts_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverPhrases", media::HMYTHS, 2);
}
bool MAIN::btnCurses_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverPhrases", media::HCURSES, 3);
}
bool MAIN::btnHol_MouseDown(pf::Control&, int, int) { return chooseCategory(*this, "btnOverPhrases", media::HHOL, 4); }
bool MAIN::btnCommands_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverCommands", media::HCOMMANDS, 5);
}
bool MAIN::btnFood_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverCommands", media::HFOOD, 6);
}
bool MAIN::btnWepons_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverCommands", media::HWEAPONS, 7);
}
bool MAIN::btnRituals_MouseDown(pf::Control&, int, int) {
  return chooseCategory(*this, "btnOverCommands", media::HRITUALS, 8);
}

// The menu stays 1.4 seconds with the choice lit, the exit page plays the way out for 0.4 seconds, and the
// vocabulary page's entry thread takes over on its first frame.
void MAIN::ThrMain2_Run(pf::Thread& me) {
  playCue(media::COMP1);
  hidePointer();
  me.Sleep(1300);
  cnv("cnvHolbar").Backdrop(nullptr);
  me.Sleep(100);
  PagePanel1().Value(2);
  cnv("cnvExit").Backdrop(media::MAIN_01());
  cnv("btnOverCommands").Visible(false);
  cnv("btnOverPhrases").Visible(false);
  me.Sleep(100);
  animate(me, cnv("cnvExit"), {{media::MAIN_02, 100}, {media::MAIN_03, 100}, {media::MAIN_04, 100}});
  PagePanel1().Value(3);
  cnv("cnvHol").Backdrop(media::HOL_04());
  thr("ThrHol1").Run();
}

}  // namespace talvore
