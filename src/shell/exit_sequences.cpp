// The two exit sequences (from the main menu and vocabulary pages, and from the inner pages), their common
// ending with the logo video, and the click on the logo that ends the program at once.
#include "platform/files/folder_item.h"
#include "shell/cues.h"
#include "shell/exit_rule.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

constexpr char kLogoVideo[] = "/Volumes/Untitled/AVI/QZLOGO.AVI";

// The passages from one page to another: every thread that ends by handing the learner to another page (the
// menu's passage, the closing threads of the pages, the end of a drill question, which builds the next question's
// page or the score page, and the opening and the credits, which end on the main menu). An exit sequence started
// beside one of them would have its exit page taken by the page the passage goes to.
constexpr ThreadName kPassages[] = {
    "ThrStart",    "ThrMain2",     "ThrCredits",                                         // opening, menu, credits
    "ThrHolOut",                                                                      // vocabulary page
    "ThrPhoneOut", "ThrPhoneOut2",                                                    // pronunciation page
    "ThrRight",    "ThrWrong",     "ThrDrill1Reload", "ThrDrill1Out", "ThrDrill1Out1",  // drill 1 page
    "ThrRight1",   "ThrWrong1",    "ThrDrill2Reload", "ThrDrill2Out", "ThrDrill2Out1",  // drill 2 page
    "ThrScoreOut", "ThrScoreOut1", "ThrScoreOut2",                                      // score page
};

bool running(class MAIN& w, ThreadName t) { return w.thr(t).State() != pf::Thread::kNotRunning; }

// The exit page's frames, then the logo video with the music for ten seconds, then the end of the program.
// Nothing waits for the video or the music: the ten seconds alone decide.
void playExitPage(class MAIN& w, pf::Thread& me) {
  w.cnv("cnvExit").Backdrop(media::MAIN_01());
  w.cnv("btnOverCommands").Visible(false);
  w.cnv("btnOverPhrases").Visible(false);
  me.Sleep(100);
  animate(me, w.cnv("cnvExit"),
          {{media::MAIN_02, 100}, {media::MAIN_03, 100}, {media::MAIN_04, 100}, {media::WHITE, 100}});

  pf::MoviePlayer& logo = w.player("MoviePlayer1");
  logo.Visible(true);
  logo.Border(false);
  pf::FolderItemPtr file = pf::GetFolderItem(kLogoVideo);
  if (pf::MoviePtr movie = file ? file->OpenAsMovie() : nullptr) {
    logo.Movie(movie);
    logo.Play();
  }
  playCue(media::MUSIC, 100);
  me.Sleep(10000);
  w.player("MoviePlayer1").Close();
  pf::Quit(0);
}

}  // namespace

bool clickAdmitted(class MAIN& w, std::string_view control) {
  if (control == CanvasName("cnvMoviePlayer1").name()) return true;
  if (running(w, "ThrStop") || running(w, "ThrStop2")) return false;
  if (control == CanvasSetName("btnExit").name() || control == CanvasSetName("btnExit2").name()) {
    for (ThreadName t : kPassages) {
      if (running(w, t)) return false;
    }
  }
  return true;
}

// Both members (main menu and vocabulary page) act the same.
bool MAIN::btnExit_MouseDown(pf::Control&, int, int) {
  if (thr("ThrStop").State() == pf::Thread::kNotRunning) thr("ThrStop").Run();
  return false;
}

// From the main menu and the vocabulary page: 10.6 seconds from the click to the end.
void MAIN::ThrStop_Run(pf::Thread& me) {
  hidePointer();
  player("MoviePlayer2").Visible(false);
  player("MoviePlayer1").Visible(false);
  me.Sleep(100);
  playCue(media::RECON05);
  PagePanel1().Value(2);
  playExitPage(*this, me);
}

// From the pronunciation, drill and score pages: the leaving cue, then the pronunciation page is cleared and
// closed (also when another page is being left, behind it), then the exit page.
void MAIN::ThrStop2_Run(pf::Thread& me) {
  cnv("cnvPronunbar").Backdrop(nullptr);
  playCue(media::COMP2);
  hidePointer();
  waitCue(me, media::COMP2);
  cnv("cnvPronunbar").Backdrop(nullptr);
  cnv("btnPronunPhon").Backdrop(nullptr);
  cnv("btnPronunMore").Backdrop(nullptr);
  cnv("btnPronunExam").Backdrop(nullptr);
  // The selected sound button loses its highlight but stays the selected one.
  if (PronunTasto) PronunTasto->Backdrop(nullptr);
  lab("LabPronun").Visible(false);
  player("MoviePlayer3").Visible(false);
  player("MoviePlayer1").Visible(false);
  player("MoviePlayer4").Visible(false);
  cnv("cnvPhonebar").Backdrop(nullptr);
  animate(me, cnv("cnvPronun"),
          {{media::PRONU_02, 50}, {media::PRONU_03, 50}, {media::PRONU_04, 50}, {media::PRONU_05, 0}});
  PagePanel1().Value(2);
  me.Sleep(50);
  PagePanel1().Value(2);
  playExitPage(*this, me);
}

bool MAIN::cnvMoviePlayer1_MouseDown(pf::Control&, int, int) {
  pf::Quit(0);
  return false;
}

}  // namespace talvore
