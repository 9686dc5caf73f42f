// The one window of the course, its shared properties, and every handler and thread body bound to its controls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event_loop.h"
#include "platform/ui/window.h"

namespace talvore {

class MAIN : public pf::Window {
 public:
  // Builds the window: its properties, then every control of the control table. Open follows separately.
  MAIN();
  ~MAIN() override;

  // --- Properties shared by the subsystems ----------------------------------------------------------------------
  int32_t n = 0;
  std::string e;
  int32_t i = 0;
  int32_t cat = 0;
  int32_t menubarvar = 0;
  int32_t runvideo = 0;
  std::string PronunVideo;
  std::string PronunAudio;
  std::string PronunTesto;
  pf::Canvas* PronunTasto = nullptr;
  pf::PicturePtr PronunImg;
  std::string PronunAudio2;
  std::string answer;
  int32_t MouseMosso = 0;
  std::string wsq1, wsq2, wsq3, wsq4;
  std::string wsplay;
  int32_t WrongScore = 0;
  int32_t RightScore = 0;
  int32_t ScoreWX = 0;
  int32_t ScoreRX = 0;
  int32_t ScoreRO = 220;
  std::string splay;
  std::string varQ1, varQ2, varQ3, varQ4;
  std::string rsq1, rsq2, rsq3, rsq4;
  std::string varDrill1Choose;

  // --- Controls, found by name at each use ------------------------------------------------------------------------
  pf::Canvas& cnv(std::string_view name);
  pf::Canvas& cnv(std::string_view name, int32_t index);
  pf::StaticText& lab(std::string_view name);
  pf::MoviePlayer& player(std::string_view name);
  pf::PagePanel& PagePanel1();
  pf::Thread& thr(std::string_view name);
  const std::vector<std::unique_ptr<pf::Thread>>& threads() const { return threads_; }

  // --- Window events ----------------------------------------------------------------------------------------------
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();
  void _CreateControls3();
  void Event_Open();
  void Event_MouseMove(int X, int Y);

  // --- Handlers and thread bodies ---------------------------------------------------------------------------------
#define MOUSE_DOWN(name) bool name##_MouseDown(pf::Control& me, int X, int Y);
#define RUN(name) void name##_Run(pf::Thread& me);
#define STOP(name) void name##_Stop(pf::MoviePlayer& me);
#define PAINT(name) void name##_Paint(pf::Canvas& me, pf::Graphics& g);
#include "shell/handlers.def"
#undef MOUSE_DOWN
#undef RUN
#undef STOP
#undef PAINT

  // --- Content readers --------------------------------------------------------------------------------------------
  std::string loadItem(const std::string& path, int32_t n);
  std::string loadtxtfiles(const std::string& name);
  std::string loaddatpath();
  std::string loadimagepath();

  // --- Drill builders -------------------------------------------------------------------------------------------
  void loadDrill1(const std::string& path, pf::Thread& thr);
  void loadDrill1a(const std::string& path, pf::Thread& thr);
  void loadDrill2(const std::string& path, pf::Thread& thr);
  void ScoreEffects(const std::string& path, pf::Thread& thr);
  void ScoreEffects1(const std::string& path, pf::Thread& thr);

  // Used by the control builder.
  void addThread(std::string name, void (MAIN::*body)(pf::Thread&));

 private:
  void createRange(int first, int last);
  std::vector<std::unique_ptr<pf::Thread>> threads_;
  std::map<std::string, pf::Thread*, std::less<>> threadByName_;
};

// The accessor of the one window: builds it on the first call. A call made while the window is being built
// returns that window.
class MAIN& MAIN();

// Whether the window exists (without building it).
bool mainExists();
// Drops the window (at the end of the program, and between tests).
void destroyMain();

}  // namespace talvore
