#include "shell/main_window.h"

#include <stdexcept>
#include <string>

namespace talvore {

namespace {
class MAIN* g_main = nullptr;
pf::Backend* g_screen = nullptr;
}  // namespace

void setMainScreen(pf::Backend* screen) { g_screen = screen; }

MAIN::MAIN() {
  // The window is known to the accessor from here on, before any of its events runs.
  g_main = this;
  Layout();
  CreateControls();
  onOpen = [this] { Event_Open(); };
  onMouseMove = [this](int x, int y) { Event_MouseMove(x, y); };
}

MAIN::~MAIN() {
  if (g_main == this) g_main = nullptr;
}

void MAIN::Layout() {
  // A titled window of a fixed 640 by 480 content area with a close and a minimise button; the backends make
  // the window so, and nothing reads the rest of the old property list (placement, frame, menu bar, colours).
  Title("Morvane Talvore");
}

void MAIN::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  _CreateControls3();
}

void MAIN::Event_Open() {
  cnv("cnvHolImg").Backdrop(nullptr);
  thr("ThrStart").Run();
  talvore::MAIN().MouseCursor(pf::System::Cursors::InvisibleCursor);
}

void MAIN::Event_MouseMove(int /*X*/, int /*Y*/) { MouseMosso = 50; }

namespace {
[[noreturn]] void missing(std::string_view kind, std::string_view name) {
  throw std::logic_error("no " + std::string(kind) + " named " + std::string(name));
}
}  // namespace

// Every name type stands for an entry of the kind wanted, so only a window that is not fully built (or a set
// member's index) can miss here.
pf::Canvas& MAIN::cnv(CanvasName name) {
  pf::Control* c = controlAt_[name.entry];
  if (!c) missing("canvas", name.name());
  return static_cast<pf::Canvas&>(*c);
}

pf::Canvas& MAIN::cnv(CanvasSetName name, int32_t index) {
  for (std::size_t k = name.entry; k < layout::kControls.size(); ++k) {
    const layout::ControlSpec& s = layout::kControls[k];
    if (s.name == name.name() && s.index == index && controlAt_[k]) return static_cast<pf::Canvas&>(*controlAt_[k]);
  }
  missing("canvas", std::string(name.name()) + "(" + std::to_string(index) + ")");
}

pf::StaticText& MAIN::lab(LabelName name) {
  pf::Control* c = controlAt_[name.entry];
  if (!c) missing("label", name.name());
  return static_cast<pf::StaticText&>(*c);
}

pf::MoviePlayer& MAIN::player(PlayerName name) {
  pf::Control* c = controlAt_[name.entry];
  if (!c) missing("movie player", name.name());
  return static_cast<pf::MoviePlayer&>(*c);
}

pf::PagePanel& MAIN::PagePanel1() {
  if (!pagePanel()) missing("page panel", "PagePanel1");
  return *pagePanel();
}

pf::Thread& MAIN::thr(ThreadName name) {
  pf::Thread* t = threadAt_[name.entry];
  if (!t) missing("thread", name.name());
  return *t;
}

pf::Control* MAIN::controlNamed(std::string_view name, int32_t index) const {
  const int k = layout::find(name, index);
  return k < 0 ? nullptr : controlAt_[std::size_t(k)];
}

pf::Thread* MAIN::threadNamed(std::string_view name) const {
  const int k = layout::find(name);
  return k < 0 ? nullptr : threadAt_[std::size_t(k)];
}

pf::Thread& MAIN::addThread(std::string name, void (MAIN::*body)(pf::Thread&)) {
  auto t = std::make_unique<pf::Thread>(name, nullptr);
  pf::Thread* raw = t.get();
  raw->setBody([this, body, raw] { (this->*body)(*raw); });
  threads_.push_back(std::move(t));
  return *raw;
}

class MAIN& MAIN() {
  if (!g_main) {
    auto* w = new class MAIN();
    if (!g_screen) throw std::logic_error("the window has no screen to show on");
    pf::attachWindow(*w, *g_screen);
    w->open();
  }
  return *g_main;
}

bool mainExists() { return g_main != nullptr; }

void destroyMain() { delete g_main; }

}  // namespace talvore
