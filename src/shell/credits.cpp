// The credits: thirteen slides from the content disc with the anthem, then back to the main menu.
#include <string>

#include "platform/files/folder_item.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

struct Slide {
  const char* file;
  int showMs;
};

// 34 seconds in all.
constexpr Slide kSlides[] = {
    {"QZV_1.BMP", 3000},   {"QZV_2.BMP", 3000},   {"QZV_3.BMP", 2000},    {"QZV_4.BMP", 2000},
    {"QZV_5.BMP", 2000},   {"QZV_6.BMP", 2000},   {"QZV_7.BMP", 3000},    {"KEVO_01.BMP", 3000},
    {"KEVO_02.BMP", 3000}, {"KEVO_03.BMP", 3000}, {"KEVO_04.BMP", 3000},  {"VLD_CRDT.BMP", 3000},
    {"QZV_8.BMP", 2000},
};

constexpr char kSlideFolder[] = "/Volumes/Untitled/FIN_IMS2/";
constexpr char kAnthem[] = "/Volumes/Untitled/WAV/ANTHEM1.WAV";

// A slide: a new 640 by 480 picture with the disc picture drawn at its top left corner, unscaled. A picture that
// cannot be opened leaves the slide blank.
pf::PicturePtr makeSlide(const std::string& path) {
  pf::PicturePtr slide = pf::NewPicture(640, 480, 16);
  pf::FolderItemPtr item = pf::GetFolderItem(path);
  pf::PicturePtr pic = item ? item->OpenAsPicture() : nullptr;
  if (slide && pic) slide->graphics().DrawPicture(pic, 0, 0);
  return slide;
}

}  // namespace

bool MAIN::btnCredits_MouseDown(pf::Control&, int, int) {
  // While a category's passage runs the menu is still shown, but the passage goes on to the vocabulary page
  // and would take the screen from the credits, whose end would later pull the learner back to the menu from
  // the middle of a lesson. The click is dropped instead.
  if (thr("ThrMain2").State() != pf::Thread::kNotRunning) return false;
  playCue(media::RECON02);
  hidePointer();
  PagePanel1().Value(8);
  cnv("cnvHolbar").Backdrop(nullptr);
  cnv("btnOverCommands").Visible(false);
  cnv("btnOverPhrases").Visible(false);
  thr("ThrCredits").Run();
  return false;
}

void MAIN::ThrCredits_Run(pf::Thread& me) {
  // The anthem plays at the sound's own volume; the thread holds it to the end of the show, and it stops when
  // the thread lets go of it.
  pf::FolderItemPtr anthemFile = pf::GetFolderItem(kAnthem);
  pf::SoundPtr anthem = anthemFile ? anthemFile->OpenAsSound() : nullptr;
  if (anthem) anthem->Play();
  for (const Slide& s : kSlides) {
    cnv("CnvCredits").Backdrop(makeSlide(std::string(kSlideFolder) + s.file));
    me.Sleep(s.showMs);
  }
  thr("ThrMain1").Run();
}

}  // namespace talvore
