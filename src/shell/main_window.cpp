#include "shell/main_window.h"

#include <stdexcept>

namespace talvore {

namespace {
class MAIN* g_main = nullptr;
}  // namespace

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

pf::Canvas& MAIN::cnv(std::string_view name) {
  pf::Control* c = find(std::string(name));
  if (!c || c->kind() != pf::Control::Kind::Canvas) missing("canvas", name);
  return static_cast<pf::Canvas&>(*c);
}

pf::Canvas& MAIN::cnv(std::string_view name, int32_t index) {
  pf::Control* c = find(std::string(name), index);
  if (!c || c->kind() != pf::Control::Kind::Canvas) missing("canvas", name);
  return static_cast<pf::Canvas&>(*c);
}

pf::StaticText& MAIN::lab(std::string_view name) {
  pf::Control* c = find(std::string(name));
  if (!c || c->kind() != pf::Control::Kind::StaticText) missing("label", name);
  return static_cast<pf::StaticText&>(*c);
}

pf::MoviePlayer& MAIN::player(std::string_view name) {
  pf::Control* c = find(std::string(name));
  if (!c || c->kind() != pf::Control::Kind::MoviePlayer) missing("movie player", name);
  return static_cast<pf::MoviePlayer&>(*c);
}

pf::PagePanel& MAIN::PagePanel1() {
  if (!pagePanel()) missing("page panel", "PagePanel1");
  return *pagePanel();
}

pf::Thread& MAIN::thr(std::string_view name) {
  auto it = threadByName_.find(name);
  if (it == threadByName_.end()) missing("thread", name);
  return *it->second;
}

void MAIN::addThread(std::string name, void (MAIN::*body)(pf::Thread&)) {
  auto t = std::make_unique<pf::Thread>(name, nullptr);
  pf::Thread* raw = t.get();
  raw->setBody([this, body, raw] { (this->*body)(*raw); });
  threadByName_[name] = raw;
  threads_.push_back(std::move(t));
}

class MAIN& MAIN() {
  if (!g_main) {
    auto* w = new class MAIN();
    pf::attachWindow(*w);
    w->open();
  }
  return *g_main;
}

bool mainExists() { return g_main != nullptr; }

void destroyMain() { delete g_main; }

}  // namespace talvore
