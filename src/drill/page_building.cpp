// The drill pages are built anew for every question: the category's bare page first, then, a second later, the
// pieces of the question kind's drill picture one after another.
#include <span>

#include "drill/drill.h"
#include "platform/core/strings.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

struct DrillPage {
  pf::Canvas& page;
  pf::StaticText& wrongCounter;
  pf::StaticText& rightCounter;
};

// 1.4 s for a kind 1 question, 1.45 s for kind 2 and 2 s for kind 3, whether the pictures are there or not.
void buildPage(class MAIN& w, pf::Thread& me, const DrillPage& p, const std::string& folder, const char* drillPicture,
               std::span<const drill::Piece> pieces) {
  if (pf::PicturePtr naked = drill::openPicture(folder, "NAKED.BMP")) {
    pf::PicturePtr background = pf::NewPicture(640, 480, 16);
    background->graphics().DrawPicture(naked, 0, 0);
    p.page.Backdrop(background);
  }
  // The ready cue marks the first question of a drill.
  if (w.WrongScore == 0 && w.RightScore == 0) playCue(media::RECON02);
  // A counter still at 0 keeps the text it has.
  if (w.WrongScore != 0) p.wrongCounter.Text(pf::Str(w.WrongScore));
  if (w.RightScore != 0) p.rightCounter.Text(pf::Str(w.RightScore));
  me.Sleep(1000);
  drill::layPieces(w, me, pieces, folder, drillPicture);
}

}  // namespace

void MAIN::loadDrill1(const std::string& path, pf::Thread& me) {
  buildPage(*this, me, {cnv("CnvDrill1"), lab("TxtWrongScore"), lab("TxtRightScore")}, path, "DRILL02.BMP",
            std::span(drill::kDrill1Pieces).first(drill::kDrill1Kind1Pieces));
}

void MAIN::loadDrill1a(const std::string& path, pf::Thread& me) {
  buildPage(*this, me, {cnv("CnvDrill1"), lab("TxtWrongScore"), lab("TxtRightScore")}, path, "DRILL01.BMP",
            drill::kDrill1Pieces);
}

void MAIN::loadDrill2(const std::string& path, pf::Thread& me) {
  buildPage(*this, me, {cnv("CnvDrill2"), lab("TxtWrongScore2"), lab("TxtRightScore2")}, path, "DRILL08.BMP",
            drill::kDrill2Pieces);
}

}  // namespace talvore
