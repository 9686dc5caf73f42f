// Benchmarks of the drill on the demo content: one frame of the score wipe, one cut-out piece of a drill page, and
// a whole drill of eleven questions on the virtual clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "drill/drill.h"
#include "platform/backend/headless/harness.h"
#include "platform/core/strings.h"
#include "platform/files/folder_item.h"
#include "platform/media/transition.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace {

namespace fs = std::filesystem;

// The build folder: the benchmark lives in its "bin" folder, beside the demo content.
fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

bool demoBuilt() { return fs::is_directory(buildDir() / "demo" / "Untitled") && fs::is_directory(buildDir() / "Resources"); }

// The course on the demo content, headless, waiting at the main menu.
struct Course {
  pf::Harness h;
  Course() {
    pf::setResourcesFolder((buildDir() / "Resources").string());
    pf::setVolumesRoot((buildDir() / "demo").string());
    talvore::media::resetForTests();
    talvore::startCourse(h.backend());
    auto& w = talvore::MAIN();
    h.runUntil([&] {
      return w.thr("ThrStart").State() == pf::Thread::kNotRunning &&
             w.thr("ThrMain1").State() == pf::Thread::kNotRunning && w.PagePanel1().Value() == 1;
    });
  }
  ~Course() {
    talvore::finishCourse();
    talvore::media::resetForTests();
    pf::setResourcesFolder(std::nullopt);
    pf::setVolumesRoot(std::nullopt);
  }
  void clickOn(pf::Control& c) { h.click(c.Left() + c.Width() / 2, c.Top() + c.Height() / 2); }
};

// One shown frame of the wipe as the drill end draws it: the frame's image into the working picture, that picture
// onto the drill page, and the whole window composed, as it is before it is presented.
void BM_WipeFrame(benchmark::State& state) {
  if (!demoBuilt()) {
    state.SkipWithError("demo content not built");
    return;
  }
  Course course;
  auto& w = talvore::MAIN();
  w.cat = 1;
  w.PagePanel1().Value(5);
  pf::PicturePtr start = pf::NewPicture(640, 480, 16);
  start->graphics().DrawPicture(talvore::drill::openPicture(w.loadimagepath(), "NAKED.BMP"), 0, 0);
  pf::PicturePtr end = pf::NewPicture(640, 480, 16);
  end->graphics().DrawPicture(talvore::drill::openPicture(talvore::drill::kPictureFolder, "SCORE.BMP"), 0, 0);
  pf::QTEffectSequence sequence(pf::GetQTSMPTEEffect(21), start, end, 96);
  pf::Canvas& page = w.cnv("CnvDrill1");
  pf::Framebuffer fb;
  int frame = 1;
  for (auto _ : state) {
    sequence.Frame = frame;
    start->graphics().DrawPicture(sequence.Image(), 0, 0);
    page.graphics().DrawPicture(start, 0, 0);
    w.compose(fb);
    benchmark::DoNotOptimize(fb.pixels.data());
    frame = frame >= 95 ? 1 : frame + 2;
  }
}
BENCHMARK(BM_WipeFrame)->Unit(benchmark::kMicrosecond);

// One piece of a drill page: the drill picture opened from the disc again, the piece cut out of it and shown.
void BM_CutOutPiece(benchmark::State& state) {
  if (!demoBuilt()) {
    state.SkipWithError("demo content not built");
    return;
  }
  Course course;
  auto& w = talvore::MAIN();
  w.cat = 1;
  const std::string folder = w.loadimagepath();
  const talvore::drill::Piece& piece = talvore::drill::kDrill1Pieces[3];  // the largest card frame
  for (auto _ : state) {
    talvore::drill::showCutOut(talvore::drill::area(w, piece), talvore::drill::openPicture(folder, "DRILL01.BMP"),
                               piece.cut);
  }
}
BENCHMARK(BM_CutOutPiece)->Unit(benchmark::kMicrosecond);

bool drillBusy(class talvore::MAIN& w) {
  for (const char* t : {"ThrDrill1In", "ThrSplay", "ThrRight", "ThrWrong", "ThrDrill1Reload", "ThrRight1", "ThrWrong1",
                        "ThrDrill2Reload", "ThrScoreIn"}) {
    if (w.threadNamed(t)->State() != pf::Thread::kNotRunning) return true;
  }
  return false;
}

// A whole drill on the virtual clock, from its first question to the score page's end: every question is
// answered on its first card (a kind 2 question by choosing the first card).
void BM_WholeDrill(benchmark::State& state) {
  if (!demoBuilt()) {
    state.SkipWithError("demo content not built");
    return;
  }
  for (auto _ : state) {
    Course course;
    auto& w = talvore::MAIN();
    const int64_t virtualStart = course.h.now();
    const auto wallStart = std::chrono::steady_clock::now();
    w.cat = 1;
    w.thr("ThrDrill1In").Run();
    int answers = 0;
    while (answers < 11) {
      course.h.runUntil([&] { return !drillBusy(w); });
      if (w.PagePanel1().Value() == 7) {
        course.clickOn(w.lab("TxtQ6"));
      } else if (pf::InStr(w.varQ1, ".WAV") > 0) {
        course.clickOn(w.lab("TxtQ1"));
        course.h.runUntil([&] { return !drillBusy(w); });
        course.clickOn(w.cnv("cnvDrill1Choose"));
      } else {
        course.clickOn(w.lab("TxtQ1"));
      }
      ++answers;
    }
    course.h.runUntil([&] { return !drillBusy(w); });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    state.counters["virtual_s"] = double(course.h.now() - virtualStart) / 1000.0;
    if (w.PagePanel1().Value() != 6) state.SkipWithError("the drill did not reach the score page");
  }
}
BENCHMARK(BM_WholeDrill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
