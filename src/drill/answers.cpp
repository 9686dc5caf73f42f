// Answering a question: the four cards of each drill page, the choose button and the repeat button.
#include <array>
#include <string>

#include "drill/drill.h"
#include "platform/core/strings.h"
#include "shell/cues.h"
#include "shell/main_window.h"

namespace talvore {

namespace {

// A card of the drill 1 page: its label, its frame and what the question builder left for it.
struct Card1 {
  pf::StaticText& text;
  pf::Canvas& frame;
  std::string& recording;       // varQ1..4: a recording's name in a kind 2 question, empty in kind 1
  std::string& choiceText;      // rsq1..4
  std::string& wrongRecording;  // wsq1..4
};

std::array<Card1, 4> drill1Cards(class MAIN& w) {
  return {{{w.lab("TxtQ1"), w.cnv("cnvDrill1b"), w.varQ1, w.rsq1, w.wsq1},
           {w.lab("TxtQ2"), w.cnv("cnvDrill1c"), w.varQ2, w.rsq2, w.wsq2},
           {w.lab("TxtQ3"), w.cnv("cnvDrill1d"), w.varQ3, w.rsq3, w.wsq3},
           {w.lab("TxtQ4"), w.cnv("cnvDrill1e"), w.varQ4, w.rsq4, w.wsq4}}};
}

struct Card2 {
  pf::StaticText& text;
  std::string& recording;
  std::string& wrongRecording;
};

std::array<Card2, 4> drill2Cards(class MAIN& w) {
  return {{{w.lab("TxtQ6"), w.varQ1, w.wsq1},
           {w.lab("TxtQ7"), w.varQ2, w.wsq2},
           {w.lab("TxtQ8"), w.varQ3, w.wsq3},
           {w.lab("TxtQ9"), w.varQ4, w.wsq4}}};
}

bool holdsRecording(const std::string& card) { return pf::InStr(1, card, ".WAV") > 0; }

// Every card except `lit` (0 to 3; -1 for none) shows its unlit piece of the kind 2 drill picture, in card order.
void showCardsUnlit(class MAIN& w, const std::string& folder, int lit) {
  std::array<Card1, 4> cards = drill1Cards(w);
  for (int n = 0; n < 4; ++n) {
    if (n == lit) continue;
    drill::showCutOut(cards[size_t(n)].frame, drill::openPicture(folder, "DRILL01.BMP"),
                      drill::kDrill1Pieces[size_t(n)].cut);
  }
}

// Kind 1 judges the clicked card at once; kind 2 chooses it, lights it and plays its recording.
bool clickDrill1Card(class MAIN& w, int n) {
  if (!drill::drill1Idle(w)) return false;
  std::array<Card1, 4> cards = drill1Cards(w);
  Card1& card = cards[size_t(n)];
  if (holdsRecording(card.recording)) {
    const std::string folder = w.loadimagepath();
    drill::showCutOut(card.frame, drill::openPicture(folder, "DRILL01H.BMP"), drill::kLitCards[size_t(n)]);
    showCardsUnlit(w, folder, n);
    w.splay = card.recording;
    w.varDrill1Choose = card.choiceText;
    w.wsplay = card.wrongRecording;
    w.thr("ThrSplay").Run();
  } else {
    for (int k = 0; k < 4; ++k) {
      if (k != n) cards[size_t(k)].text.Text("");
    }
    if (card.text.Text() == w.answer) {
      w.thr("ThrRight").Run();
    } else {
      w.wsplay = card.wrongRecording;
      w.thr("ThrWrong").Run();
    }
  }
  return false;
}

// Only a kind 3 question (whose cards hold recordings) is judged here; the card whose recording was the question
// is the right one.
bool clickDrill2Card(class MAIN& w, int n) {
  if (!drill::drill2Idle(w)) return false;
  std::array<Card2, 4> cards = drill2Cards(w);
  Card2& card = cards[size_t(n)];
  if (holdsRecording(card.recording)) {
    for (int k = 0; k < 4; ++k) {
      if (k != n) cards[size_t(k)].text.Text("");
    }
    if (card.recording == w.answer) {
      w.thr("ThrRight1").Run();
    } else {
      w.wsplay = card.wrongRecording;
      w.thr("ThrWrong1").Run();
    }
  }
  return false;
}

}  // namespace

bool MAIN::TxtQ1_MouseDown(pf::Control&, int, int) { return clickDrill1Card(*this, 0); }
bool MAIN::TxtQ2_MouseDown(pf::Control&, int, int) { return clickDrill1Card(*this, 1); }
bool MAIN::TxtQ3_MouseDown(pf::Control&, int, int) { return clickDrill1Card(*this, 2); }
bool MAIN::TxtQ4_MouseDown(pf::Control&, int, int) { return clickDrill1Card(*this, 3); }

// Commits the card chosen in a kind 2 question: its English text is compared with the prompt's.
bool MAIN::cnvDrill1Choose_MouseDown(pf::Control&, int, int) {
  if (!drill::drill1Idle(*this)) return false;
  if (varDrill1Choose.empty()) return false;
  const std::string folder = loadimagepath();
  drill::showCutOut(cnv("cnvDrill1Choose"), drill::openPicture(folder, "DRILL01H.BMP"), drill::kLitChoose);
  showCardsUnlit(*this, folder, -1);
  if (varDrill1Choose == lab("TxtQ5").Text()) {
    thr("ThrRight").Run();
  } else {
    thr("ThrWrong").Run();
  }
  return false;
}

// The chosen card's recording, at the volume of a freshly opened sound.
void MAIN::ThrSplay_Run(pf::Thread& me) {
  hidePointer();
  drill::playAndWait(me, drill::openRecording(splay));
  showPointer();
}

bool MAIN::TxtQ6_MouseDown(pf::Control&, int, int) { return clickDrill2Card(*this, 0); }
bool MAIN::TxtQ7_MouseDown(pf::Control&, int, int) { return clickDrill2Card(*this, 1); }
bool MAIN::TxtQ8_MouseDown(pf::Control&, int, int) { return clickDrill2Card(*this, 2); }
bool MAIN::TxtQ9_MouseDown(pf::Control&, int, int) { return clickDrill2Card(*this, 3); }

bool MAIN::btnRepeat_MouseDown(pf::Control&, int, int) {
  if (!drill::drill2Idle(*this)) return false;
  thr("ThrDrill2Repeat").Run();
  return false;
}

// The repeat button flashes for half a second, then the question's recording plays again.
void MAIN::ThrDrill2Repeat_Run(pf::Thread& me) {
  hidePointer();
  drill::showCutOut(cnv("btnRepeat"), drill::openPicture(loadimagepath(), "DRILL08H.BMP"), drill::kLitRepeat);
  me.Sleep(500);
  cnv("btnRepeat").Backdrop(nullptr);
  if (pf::SoundPtr question = drill::openRecording(answer)) {
    question->Volume(50);
    drill::playAndWait(me, question);
  }
  showPointer();
}

// The drill 2 page's strip where the drill 1 page has its choose button: it takes clicks and does nothing.
bool MAIN::cnvDrill1Choose1_MouseDown(pf::Control&, int, int) { return false; }

}  // namespace talvore
