// The pronunciation page's opening and its 34 sound buttons.
#include "pronunciation/page.h"
#include "pronunciation/phonemes.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

// What every sound button does. An unlit button becomes the selected sound: it takes the place of the one lit
// before, its four files are remembered and the presentation starts. The lit button, clicked again, only sounds
// the ready cue and puts the three option buttons out.
bool chooseSound(class MAIN& w, const pronunciation::PhonemeEntry& row) {
  if (!pronunciation::pageIdle(w)) return false;
  pf::Canvas& button = w.cnv(row.button);
  if (!button.Backdrop()) {
    w.PronunAudio = row.recording;
    w.PronunVideo = row.video;
    w.PronunTesto = row.text;
    w.PronunAudio2 = row.secondRecording;
    if (w.PronunTasto) w.PronunTasto->Backdrop(nullptr);
    w.PronunTasto = &button;
    // A highlight that cannot be opened leaves the button unlit and the players acting as if nothing were chosen.
    w.PronunImg = row.highlight();
    button.Backdrop(w.PronunImg);
    w.thr("ThrPhonePlayer1").Run();
  } else {
    playCue(media::RECON02);
    w.cnv("btnPronunMore").Backdrop(nullptr);
    w.cnv("btnPronunExam").Backdrop(nullptr);
    w.cnv("btnPronunPhon").Backdrop(nullptr);
  }
  return false;
}

}  // namespace

// 1.4 seconds of frames from the closing picture back to the page, a cue at the third and at the last; the
// selection is forgotten at the first frame (all but the second recording), and the pointer comes back at the end.
void MAIN::ThrPhoneIn_Run(pf::Thread& me) {
  cnv("cnvPronun").Backdrop(media::PRONU_05());
  PronunAudio.clear();
  PronunVideo.clear();
  PronunTesto.clear();
  PronunTasto = nullptr;
  PronunImg = nullptr;
  me.Sleep(250);
  animate(me, cnv("cnvPronun"),
          {{media::PRONU_04, 250},
           {media::PRONU_03, 200, media::RECON02},
           {media::PRONU_02, 200},
           {media::PRONU_01, 250},
           {media::PRONUNB, 250, media::RECON02}});
  showPointer();
}

bool MAIN::btnP01_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[0]); }
bool MAIN::btnP02_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[1]); }
bool MAIN::btnP03_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[2]); }
bool MAIN::btnP04_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[3]); }
bool MAIN::btnP05_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[4]); }
bool MAIN::btnP06_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[5]); }
bool MAIN::btnP07_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[6]); }
bool MAIN::btnP08_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[7]); }
bool MAIN::btnP09_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[8]); }
bool MAIN::btnP10_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[9]); }
bool MAIN::btnP11_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[10]); }
bool MAIN::btnP12_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[11]); }
bool MAIN::btnP13_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[12]); }
bool MAIN::btnP14_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[13]); }
bool MAIN::btnP15_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[14]); }
bool MAIN::btnP16_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[15]); }
bool MAIN::btnP17_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[16]); }
bool MAIN::btnP18_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[17]); }
bool MAIN::btnP19_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[18]); }
bool MAIN::btnP20_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[19]); }
bool MAIN::btnP21_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[20]); }
bool MAIN::btnP22_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[21]); }
bool MAIN::btnP23_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[22]); }
bool MAIN::btnP24_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[23]); }
bool MAIN::btnP25_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[24]); }
bool MAIN::btnP26_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[25]); }
bool MAIN::btnP27_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[26]); }
bool MAIN::btnP28_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[27]); }
bool MAIN::btnP29_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[28]); }
bool MAIN::btnP30_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[29]); }
bool MAIN::btnP31_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[30]); }
bool MAIN::btnP32_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[31]); }
bool MAIN::btnP33_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[32]); }
bool MAIN::btnP34_MouseDown(pf::Control&, int, int) { return chooseSound(*this, pronunciation::kPhonemes[33]); }

}  // namespace talvore
