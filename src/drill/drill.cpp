/*
 * Helpers shared by the drill's threads: pictures opened from a category's folder, recordings from
 * the disc's WAV folder, rectangles cut from pictures onto canvases, page pieces laid and cleared
 * with pauses, a sound played to its end, the pages' idle guards and the score meter. The meter
 * lives in three window fields: ScoreWX is the green wrong bar's width from the left, ScoreRO the
 * red right bar's left edge and ScoreRX its width. resetMeter sets the empty state (0, 0, 220);
 * paintMeter draws only the bars that have moved from it.
 */
#include "drill/drill.h"

#include "platform/files/folder_item.h"
#include "shell/cues.h"
#include "shell/main_window.h"

namespace talvore::drill {

namespace {

// Only kNotRunning counts as idle; any other state makes a guard false.
bool notRunning(pf::Thread& t) { return t.State() == pf::Thread::kNotRunning; }

}  // namespace

pf::PicturePtr openPicture(const std::string& folder, const std::string& name) {
  // An empty folder means no category is chosen, so no file lookup is made at all.
  if (folder.empty()) return nullptr;
  pf::FolderItemPtr file = pf::GetFolderItem(folder + name);
  return file ? file->OpenAsPicture() : nullptr;
}

pf::SoundPtr openRecording(const std::string& name) {
  // The name is looked up inside kWavFolder, not appended to it as openPicture appends its name.
  pf::FolderItemPtr file = pf::GetDataItem(kWavFolder, name);
  return file ? file->OpenAsSound() : nullptr;
}

pf::PicturePtr cutOut(const pf::PicturePtr& source, Cut cut) {
  if (!source) return nullptr;
  // Example: card frame 2 {178, 136, 138, 134} copies source columns 178 to 315 and rows 136 to
  // 269 to the new picture's origin. If NewPicture fails, nil is returned and showCutOut leaves
  // the canvas unchanged.
  pf::PicturePtr piece = pf::NewPicture(cut.w, cut.h, 16);
  if (piece) piece->graphics().DrawPicture(source, 0, 0, cut.w, cut.h, cut.x, cut.y, cut.w, cut.h);
  return piece;
}

void showCutOut(pf::Canvas& canvas, const pf::PicturePtr& source, Cut cut) {
  if (pf::PicturePtr piece = cutOut(source, cut)) canvas.Backdrop(piece);
}

pf::Canvas& area(class MAIN& w, const Piece& piece) { return w.cnv(piece.area); }

void layPieces(class MAIN& w, pf::Thread& me, std::span<const Piece> pieces, const std::string& folder,
               const std::string& file) {
  for (const Piece& p : pieces) {
    // The picture is reopened for each piece, so a missing file never skips a pause.
    showCutOut(area(w, p), openPicture(folder, file), p.cut);
    if (p.pauseMs > 0) me.Sleep(p.pauseMs);
  }
}

void clearPieces(class MAIN& w, pf::Thread& me, std::span<const Piece> pieces, int lastPauseMs) {
  for (size_t k = 0; k < pieces.size(); ++k) {
    area(w, pieces[k]).Backdrop(nullptr);
    // Example: the 11 drill 2 pieces with lastPauseMs 50 end on a 50 ms wait instead of the
    // table's 100; with -1 every pause comes from the table, and with 0 the last pause is dropped.
    const int pause = k + 1 == pieces.size() && lastPauseMs >= 0 ? lastPauseMs : pieces[k].pauseMs;
    if (pause > 0) me.Sleep(pause);
  }
}

void playAndWait(pf::Thread& me, const pf::SoundPtr& sound) {
  if (!sound) return;
  sound->Play();
  waitSound(me, sound);
}

bool drill1Idle(class MAIN& w) {
  // ThrDrill1In is in both pages' lists because it builds every question on either page.
  return notRunning(w.thr("ThrWrong")) && notRunning(w.thr("ThrDrill1In")) && notRunning(w.thr("ThrDrill1Reload")) &&
         notRunning(w.thr("ThrSplay")) && notRunning(w.thr("ThrDrill1Out")) && notRunning(w.thr("ThrDrill1Out1")) &&
         notRunning(w.thr("ThrRight"));
}

bool drill2Idle(class MAIN& w) {
  return notRunning(w.thr("ThrWrong1")) && notRunning(w.thr("ThrDrill1In")) &&
         notRunning(w.thr("ThrDrill2Reload")) && notRunning(w.thr("ThrDrill2Repeat")) &&
         notRunning(w.thr("ThrDrill2Out")) && notRunning(w.thr("ThrDrill2Out1")) && notRunning(w.thr("ThrRight1"));
}

bool scorePageIdle(class MAIN& w) {
  return notRunning(w.thr("ThrScoreIn")) && notRunning(w.thr("ThrScoreOut2")) && notRunning(w.thr("ThrScoreOut")) &&
         notRunning(w.thr("ThrScoreOut1"));
}

// Each bar has a black frame one pixel wide around its fill; rows 17 to 19 of the meter stay untouched. The
// right bar's frame starts one pixel left of ScoreRO, so on a full bar it begins just outside the meter.
void drawWrongBar(class MAIN& w, pf::Canvas& meter) {
  pf::Graphics& g = meter.graphics();
  g.ForeColor = pf::RGB(0, 0, 0);
  // Example: ScoreWX 40 gives a black 42 by 17 block at the origin and a green 40 by 15 fill at
  // (1, 1), leaving a 1 pixel frame.
  g.FillRect(0, 0, w.ScoreWX + 2, 17);
  g.ForeColor = pf::RGB(0, 128, 0);
  g.FillRect(1, 1, w.ScoreWX, 15);
}

void drawRightBar(class MAIN& w, pf::Canvas& meter) {
  pf::Graphics& g = meter.graphics();
  g.ForeColor = pf::RGB(0, 0, 0);
  // Example: after one right answer ScoreRO is 200 and ScoreRX 20: black covers x 199 to 219, red
  // x 200 to 218.
  g.FillRect(w.ScoreRO - 1, 0, w.ScoreRX + 1, 17);
  g.ForeColor = pf::RGB(255, 0, 0);
  g.FillRect(w.ScoreRO, 1, w.ScoreRX - 1, 15);
}

void paintMeter(class MAIN& w, pf::Canvas& meter) {
  // Nothing is cleared first, so each bar is drawn over whatever the meter's drawing already
  // holds.
  if (w.ScoreWX != 0) drawWrongBar(w, meter);
  if (w.ScoreRO != 220) drawRightBar(w, meter);
}

void resetMeter(class MAIN& w) {
  w.ScoreWX = 0;
  w.ScoreRX = 0;
  w.ScoreRO = 220;
}

void zeroCounters(class MAIN& w) {
  // One pair of counters is on the drill 1 page and one on the drill 2 page.
  w.lab("TxtWrongScore").Text("0");
  w.lab("TxtRightScore").Text("0");
  w.lab("TxtWrongScore2").Text("0");
  w.lab("TxtRightScore2").Text("0");
}

}  // namespace talvore::drill
