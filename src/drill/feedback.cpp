// The feedback to an answer: the right or wrong sound, the badge, after a wrong answer the recording of the card
// judged, the count, and one more step of the score meter. Then the page's end of the question.
#include "drill/drill.h"
#include "platform/core/strings.h"
#include "platform/files/folder_item.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

// What differs between the drill 1 page's feedback and the drill 2 page's.
struct FeedbackPage {
  bool drill1;  // the drill 1 page has a choose button and a choice to forget
  pf::StaticText& counter;
  pf::Canvas& badge;
  pf::Canvas& meter;
  pf::Thread& reload;
};

pf::SoundPtr openFeedbackSound(const char* file) {
  pf::FolderItemPtr item = pf::GetFolderItem(std::string(drill::kWavFolder) + file);
  return item ? item->OpenAsSound() : nullptr;
}

// On the drill 1 page a lit choose button (a kind 2 answer) goes back to its normal piece of the drill picture,
// 50 ms into the feedback. A kind 1 answer finds the button without a picture and goes straight on.
void unlightChoose(class MAIN& w, pf::Thread& me) {
  pf::Canvas& choose = w.cnv("cnvDrill1Choose");
  if (!choose.Backdrop()) return;
  me.Sleep(50);
  drill::showCutOut(choose, drill::openPicture(w.loadimagepath(), "DRILL01.BMP"), drill::kDrill1Pieces[7].cut);
}

void rightAnswer(class MAIN& w, pf::Thread& me, const FeedbackPage& p) {
  hidePointer();
  if (p.drill1) unlightChoose(w, me);
  p.counter.Visible(false);
  drill::playAndWait(me, openFeedbackSound("RIGHT01.WAV"));
  p.badge.Backdrop(media::drill1Right());
  me.Sleep(500);
  p.badge.Backdrop(nullptr);
  me.Sleep(500);
  // From the count to its bar nothing gives way, so a repaint never sees one without the other.
  w.RightScore = w.RightScore + 1;
  p.counter.Text(pf::Str(w.RightScore));
  p.counter.Visible(true);
  w.ScoreRX = w.ScoreRX + 20;
  w.ScoreRO = w.ScoreRO - 20;
  drill::drawRightBar(w, p.meter);
  if (p.drill1) w.varDrill1Choose = "";
  p.reload.Run();
}

void wrongAnswer(class MAIN& w, pf::Thread& me, const FeedbackPage& p) {
  hidePointer();
  if (p.drill1) unlightChoose(w, me);
  p.counter.Visible(false);
  drill::playAndWait(me, openFeedbackSound("WRONG01.WAV"));
  p.badge.Backdrop(media::drill1Wrong());
  me.Sleep(500);
  p.badge.Backdrop(nullptr);
  drill::playAndWait(me, drill::openRecording(w.wsplay));
  w.WrongScore = w.WrongScore + 1;
  p.counter.Text(pf::Str(w.WrongScore));
  p.counter.Visible(true);
  w.ScoreWX = w.ScoreWX + 20;
  drill::drawWrongBar(w, p.meter);
  if (p.drill1) w.varDrill1Choose = "";
  me.Sleep(500);
  p.reload.Run();
}

}  // namespace

void MAIN::ThrRight_Run(pf::Thread& me) {
  rightAnswer(*this, me,
              {true, lab("TxtRightScore"), cnv("cnvDrill1Right"), cnv("CnvScoreMeter"), thr("ThrDrill1Reload")});
}

void MAIN::ThrWrong_Run(pf::Thread& me) {
  wrongAnswer(*this, me,
              {true, lab("TxtWrongScore"), cnv("cnvDrill1Wrong"), cnv("CnvScoreMeter"), thr("ThrDrill1Reload")});
}

void MAIN::ThrRight1_Run(pf::Thread& me) {
  rightAnswer(*this, me,
              {false, lab("TxtRightScore2"), cnv("cnvDrill1Right1"), cnv("CnvScoreMeter1"), thr("ThrDrill2Reload")});
}

void MAIN::ThrWrong1_Run(pf::Thread& me) {
  wrongAnswer(*this, me,
              {false, lab("TxtWrongScore2"), cnv("cnvDrill1Wrong1"), cnv("CnvScoreMeter1"), thr("ThrDrill2Reload")});
}

// Both meters show the same counts; the one of the page not answered on catches up when its page is shown.
void MAIN::CnvScoreMeter_Paint(pf::Canvas& me, pf::Graphics&) { drill::paintMeter(*this, me); }
void MAIN::CnvScoreMeter1_Paint(pf::Canvas& me, pf::Graphics&) { drill::paintMeter(*this, me); }

}  // namespace talvore
