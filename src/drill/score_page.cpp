// The score page: the counts of the finished drill, the category and the final score, a result video chosen by
// the right answers, and the three ways out, which set the drill back to its start.
#include "drill/drill.h"
#include "platform/core/strings.h"
#include "shell/categories.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "shell/video.h"

namespace talvore {

namespace {

// The result video by the number of right answers out of eleven.
const char* resultVideo(int right) {
  if (right >= 0 && right <= 1) return "CU009.AVI";
  if (right >= 2 && right <= 5) return "CU003.AVI";
  if (right >= 6 && right <= 10) return "CU011.AVI";
  if (right == 11) return "U004.AVI";
  return "";
}

// The highlight of a way out is drawn straight onto the control's surface, from the score page's highlight sheet.
bool leaveScorePage(class MAIN& w, pf::Canvas& target, drill::Cut lit, pf::Thread& closing) {
  if (!drill::scorePageIdle(w)) return false;
  if (pf::PicturePtr piece = drill::cutOut(drill::openPicture(drill::kPictureFolder, "SCOREH.BMP"), lit)) {
    target.graphics().DrawPicture(piece, 0, 0);
  }
  closing.Run();
  return false;
}

// What the three closing threads share: the leaving cue, then the drill back to its start, on the way through
// the vocabulary page.
void closeScorePage(class MAIN& w, pf::Thread& me) {
  playCue(media::COMP2);
  hidePointer();
  waitCue(me, media::COMP2);
  w.player("MoviePlayer4").Visible(false);
  drill::resetMeter(w);
  w.PagePanel1().Value(3);
  w.WrongScore = 0;
  w.RightScore = 0;
  drill::zeroCounters(w);
}

}  // namespace

// The two counts half a second apart, the score text, and a second later the result video; the page waits for
// the learner once the video has ended.
void MAIN::ThrScoreIn_Run(pf::Thread& me) {
  lab("TxtRightScore1").Text("");
  lab("TxtWrongScore1").Text("");
  lab("LabScore").Text("");
  PagePanel1().Value(6);
  me.Sleep(500);
  lab("TxtRightScore1").Text(pf::Str(RightScore));
  lab("TxtRightScore1").Visible(true);
  me.Sleep(500);
  lab("TxtWrongScore1").Text(pf::Str(WrongScore));
  lab("TxtWrongScore1").Visible(true);
  me.Sleep(500);
  const CategoryEntry* category = talvore::category(cat);
  lab("LabScore").Visible(true);
  // Eleven questions: 0 9 18 27 36 45 55 64 73 82 91 100.
  lab("LabScore").Text("CATEGORY: " + std::string(category ? category->displayName : "") + "\r" +
                       "FINAL SCORE: " + pf::Format(double(RightScore) * (100.0 / 11.0), "#") + "%");
  me.Sleep(1000);
  playVideo(me, *this, player("MoviePlayer4"), resultVideo(RightScore));
  showPointer();
}

void MAIN::MoviePlayer4_Stop(pf::MoviePlayer&) { runvideo = 0; }

bool MAIN::btnScoreHol_MouseDown(pf::Control&, int, int) {
  return leaveScorePage(*this, cnv("cnvScoreh"), drill::kLitScoreWords, thr("ThrScoreOut"));
}

bool MAIN::btnScorePronun_MouseDown(pf::Control&, int, int) {
  return leaveScorePage(*this, cnv("cnvScoreh"), drill::kLitScorePronunciation, thr("ThrScoreOut1"));
}

bool MAIN::btnScoreCat_MouseDown(pf::Control&, int, int) {
  return leaveScorePage(*this, cnv("btnScoreCat"), drill::kLitScoreCat, thr("ThrScoreOut2"));
}

void MAIN::ThrScoreOut_Run(pf::Thread& me) {
  closeScorePage(*this, me);
  thr("ThrHol1").Run();
}

void MAIN::ThrScoreOut1_Run(pf::Thread& me) {
  closeScorePage(*this, me);
  PagePanel1().Value(4);
  thr("ThrPhoneIn").Run();
}

void MAIN::ThrScoreOut2_Run(pf::Thread& me) {
  closeScorePage(*this, me);
  cnv("btnScoreCat").Backdrop(nullptr);
  thr("ThrMain1").Run();
}

}  // namespace talvore
