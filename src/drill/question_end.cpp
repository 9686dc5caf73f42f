// The end of a question: the page is taken off piece by piece, then the next question follows, or after the
// eleventh answer the drill ends with the leaving cue and the barn-door wipe onto the score picture.
#include <array>
#include <span>

#include "drill/drill.h"
#include "platform/core/strings.h"
#include "platform/files/folder_item.h"
#include "platform/media/transition.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

constexpr int kQuestionsPerDrill = 11;

// A 640 by 480 picture holding the picture file at its own size in its top left corner (white where the file
// does not reach, or all white when it cannot be opened).
pf::PicturePtr wipePicture(const std::string& folder, const std::string& name) {
  pf::PicturePtr pic = pf::NewPicture(640, 480, 16);
  if (pf::PicturePtr file = drill::openPicture(folder, name)) pic->graphics().DrawPicture(file, 0, 0);
  return pic;
}

// The vertical barn door (SMPTE wipe 21) from the category's bare drill page to the score picture, drawn on the
// page canvas: every other frame of 96, the first to the 95th, 50 ms apart.
void scoreWipe(pf::Canvas& page, const std::string& folder, pf::Thread& me) {
  pf::PicturePtr start = wipePicture(folder, "NAKED.BMP");
  pf::PicturePtr end = wipePicture(drill::kPictureFolder, "SCORE.BMP");
  const pf::SMPTEEffect effect = pf::GetQTSMPTEEffect(21);
  if (effect.code == 0) return;
  pf::QTEffectSequence sequence(effect, start, end, 96);
  for (int frame = 1; frame <= 95; frame += 2) {
    sequence.Frame = frame;
    if (pf::PicturePtr image = sequence.Image()) start->graphics().DrawPicture(image, 0, 0);
    page.graphics().DrawPicture(start, 0, 0);
    me.Sleep(50);
  }
}

struct QuestionPage {
  std::array<pf::StaticText*, 5> texts;
  pf::StaticText& rightCounter;
  pf::StaticText& wrongCounter;
  std::span<const drill::Piece> pieces;
  int lastPauseMs;
  void (MAIN::*wipe)(const std::string&, pf::Thread&);
};

void endQuestion(class MAIN& w, pf::Thread& me, const QuestionPage& p) {
  w.varQ1 = "";
  w.varQ2 = "";
  w.varQ3 = "";
  w.varQ4 = "";
  for (pf::StaticText* t : p.texts) t->Text("");
  p.rightCounter.Text(pf::Str(w.RightScore));
  p.wrongCounter.Text(pf::Str(w.WrongScore));
  drill::clearPieces(w, me, p.pieces, p.lastPauseMs);
  if (w.RightScore + w.WrongScore < kQuestionsPerDrill) {
    w.thr("ThrDrill1In").Run();
    return;
  }
  const std::string folder = w.loadimagepath();
  playCue(media::COMP2);
  hidePointer();
  waitCue(me, media::COMP2);
  (w.*p.wipe)(folder, me);
  w.thr("ThrScoreIn").Run();
}

}  // namespace

void MAIN::ThrDrill1Reload_Run(pf::Thread& me) {
  endQuestion(*this, me,
              {{&lab("TxtQ1"), &lab("TxtQ2"), &lab("TxtQ3"), &lab("TxtQ4"), &lab("TxtQ5")},
               lab("TxtRightScore"),
               lab("TxtWrongScore"),
               drill::kDrill1Pieces,
               -1,
               &MAIN::ScoreEffects});
}

void MAIN::ThrDrill2Reload_Run(pf::Thread& me) {
  endQuestion(*this, me,
              {{&lab("TxtQ6"), &lab("TxtQ7"), &lab("TxtQ8"), &lab("TxtQ9"), &lab("TxtQ10")},
               lab("TxtRightScore2"),
               lab("TxtWrongScore2"),
               drill::kDrill2Pieces,
               drill::kDrill2LastPauseAtQuestionEnd,
               &MAIN::ScoreEffects1});
}

void MAIN::ScoreEffects(const std::string& path, pf::Thread& me) { scoreWipe(cnv("CnvDrill1"), path, me); }
void MAIN::ScoreEffects1(const std::string& path, pf::Thread& me) { scoreWipe(cnv("CnvDrill2"), path, me); }

}  // namespace talvore
