// The one window of the course, its shared properties, and every handler and thread body bound to its controls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/control_table.h"
#include "platform/core/event_loop.h"
#include "platform/ui/window.h"
#include "shell/control_names.h"

namespace talvore {

class MAIN : public pf::Window {
 public:
  // Builds the window: its properties, then every control of the control table. Open follows separately.
  MAIN();
  ~MAIN() override;

  // --- Properties ------------------------------------------------------------------------------------------------
  // Each line: who writes it -> who reads it. Six carry state between subsystems (cat, i, menubarvar, runvideo,
  // PronunTasto, MouseMosso); every other one is written and read by one lesson only, and no other may touch it.
  int32_t n = 0;                  // declared only: nobody writes or reads it
  std::string e;                  // declared only: nobody writes or reads it
  int32_t i = 0;                  // vocabulary (line offset of the item) -> vocabulary; the opening reads it
  int32_t cat = 0;                // main menu's category hot spots -> content readers, vocabulary, drill
  int32_t menubarvar = 0;         // vocabulary, drill button, pronunciation's ways out -> vocabulary's ThrHolOut
  int32_t runvideo = 0;           // the video wait (shell/video.h) and the players' Stop handlers -> the video wait
  std::string PronunVideo;        // pronunciation -> pronunciation
  std::string PronunAudio;        // pronunciation -> pronunciation
  std::string PronunTesto;        // pronunciation -> pronunciation
  pf::Canvas* PronunTasto = nullptr;  // pronunciation -> pronunciation; the exit sequence ThrStop2 unlights it
  pf::PicturePtr PronunImg;       // pronunciation -> pronunciation
  std::string PronunAudio2;       // pronunciation -> pronunciation
  std::string answer;             // drill -> drill
  int32_t MouseMosso = 0;         // the window's MouseMove, drill -> drill
  std::string wsq1, wsq2, wsq3, wsq4;  // drill -> drill
  std::string wsplay;             // drill -> drill
  int32_t WrongScore = 0;         // drill -> drill
  int32_t RightScore = 0;         // drill -> drill
  int32_t ScoreWX = 0;            // drill -> drill (the score meter)
  int32_t ScoreRX = 0;            // drill -> drill (the score meter)
  int32_t ScoreRO = 220;          // drill -> drill (the score meter)
  std::string splay;              // drill -> drill
  std::string varQ1, varQ2, varQ3, varQ4;  // drill -> drill
  std::string rsq1, rsq2, rsq3, rsq4;      // drill -> drill
  std::string varDrill1Choose;    // drill -> drill

  // --- Controls, by their name in the control table (checked when the program is built) -------------------------
  pf::Canvas& cnv(CanvasName name);
  // A member of a control set; an index that no member has is an error.
  pf::Canvas& cnv(CanvasSetName name, int32_t index);
  pf::StaticText& lab(LabelName name);
  pf::MoviePlayer& player(PlayerName name);
  pf::PagePanel& PagePanel1();
  pf::Thread& thr(ThreadName name);
  const std::vector<std::unique_ptr<pf::Thread>>& threads() const { return threads_; }
  // Lookups by a name known only at run time (tests and tools): nullptr when there is no such control.
  pf::Control* controlNamed(std::string_view name, int32_t index = layout::kNoIndex) const;
  pf::Thread* threadNamed(std::string_view name) const;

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
  pf::Thread& addThread(std::string name, void (MAIN::*body)(pf::Thread&));

 private:
  void createRange(int first, int last);
  std::vector<std::unique_ptr<pf::Thread>> threads_;
  // Each entry of the control table, once made: its control, or its thread control.
  std::array<pf::Control*, layout::kControls.size()> controlAt_{};
  std::array<pf::Thread*, layout::kControls.size()> threadAt_{};
};

// The accessor of the one window: builds it on the first call. A call made while the window is being built
// returns that window.
class MAIN& MAIN();

// The screen the window is built on by its first reference (the course's start-up sets it).
void setMainScreen(pf::Backend* screen);

// Whether the window exists (without building it).
bool mainExists();
// Drops the window (at the end of the program, and between tests).
void destroyMain();

}  // namespace talvore
