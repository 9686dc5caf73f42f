// Builds every control of MAIN from the control table, in creation order, and binds each control's event to the
// method of MAIN that bears its name.
#include <stdexcept>
#include <string>
#include <string_view>

#include "layout/control_table.h"
#include "shell/exit_rule.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore {

namespace {

struct Binding {
  std::string_view name;
  layout::Event event;
  bool (MAIN::*mouseDown)(pf::Control&, int, int) = nullptr;
  void (MAIN::*run)(pf::Thread&) = nullptr;
  void (MAIN::*stop)(pf::MoviePlayer&) = nullptr;
  void (MAIN::*paint)(pf::Canvas&, pf::Graphics&) = nullptr;
};

const Binding kBindings[] = {
#define MOUSE_DOWN(n) {#n, layout::Event::MouseDown, &MAIN::n##_MouseDown, nullptr, nullptr, nullptr},
#define RUN(n) {#n, layout::Event::Run, nullptr, &MAIN::n##_Run, nullptr, nullptr},
#define STOP(n) {#n, layout::Event::Stop, nullptr, nullptr, &MAIN::n##_Stop, nullptr},
#define PAINT(n) {#n, layout::Event::Paint, nullptr, nullptr, nullptr, &MAIN::n##_Paint},
#include "shell/handlers.def"
#undef MOUSE_DOWN
#undef RUN
#undef STOP
#undef PAINT
};

const Binding& bindingFor(std::string_view name, layout::Event ev) {
  for (const Binding& b : kBindings) {
    if (b.name == name && b.event == ev) return b;
  }
  throw std::logic_error("no handler for " + std::string(name));
}

pf::Color toColor(layout::Rgb c) { return pf::Color{c.r, c.g, c.b}; }

// Makes the control of one table entry: its control, or nullptr for a thread control (which addThread keeps).
pf::Control* createOne(class MAIN& w, const layout::ControlSpec& s) {
  using layout::Kind;
  const std::string name(s.name);
  if (s.kind == Kind::Thread) {
    w.addThread(name, bindingFor(s.name, layout::Event::Run).run);
    return nullptr;
  }

  // 1-3: make the control and add it under its name.
  pf::Control* c = nullptr;
  switch (s.kind) {
    case Kind::PagePanel:
      c = &w.add<pf::PagePanel>(name, layout::kPanelCount);
      break;
    case Kind::Canvas:
      c = &w.add<pf::Canvas>(name, s.index);
      break;
    case Kind::StaticText:
      c = &w.add<pf::StaticText>(name, s.index);
      break;
    case Kind::MoviePlayer:
      c = &w.add<pf::MoviePlayer>(name, s.index);
      break;
    case Kind::Thread:
      break;
  }

  // 4: the initial backdrop comes before the property list.
  if (!s.backdrop.empty()) static_cast<pf::Canvas*>(c)->Backdrop(media::pictureByName(s.backdrop));

  // 5: the property list.
  c->setRect(s.left, s.top, s.width, s.height);
  c->Visible(s.visible);
  c->Enabled(s.enabled);
  pf::Control* parent = s.parent.empty() ? nullptr : w.find(std::string(s.parent));
  if (!s.parent.empty() && !parent) throw std::logic_error("no parent " + std::string(s.parent));
  c->place(parent, s.page);
  if (s.kind == Kind::StaticText) {
    auto* t = static_cast<pf::StaticText*>(c);
    pf::TextStyle st;
    st.font = std::string(s.textFont);
    st.size = s.textSize;
    st.color = toColor(s.textColor);
    st.align = s.textAlign;
    st.multiline = s.multiline;
    st.bold = s.bold;
    st.italic = s.italic;
    st.underline = s.underline;
    t->setStyle(st);
    t->Text(std::string(s.text));
  }
  if (s.kind == Kind::MoviePlayer) static_cast<pf::MoviePlayer*>(c)->Border(s.border);

  // 6: the event binding belongs to this one control.
  if (s.event == layout::Event::None) return c;
  const Binding& b = bindingFor(s.name, s.event);
  switch (s.event) {
    case layout::Event::MouseDown: {
      // Every click passes the exit rule first; one it drops never reaches the handler.
      auto fn = b.mouseDown;
      const std::string_view control = s.name;
      c->onMouseDown = [&w, fn, control](pf::Control& me, int x, int y) {
        return clickAdmitted(w, control) && (w.*fn)(me, x, y);
      };
      break;
    }
    case layout::Event::Stop: {
      auto fn = b.stop;
      static_cast<pf::MoviePlayer*>(c)->onStop = [&w, fn](pf::MoviePlayer& me) { (w.*fn)(me); };
      break;
    }
    case layout::Event::Paint: {
      auto fn = b.paint;
      static_cast<pf::Canvas*>(c)->onPaint = [&w, fn](pf::Canvas& me, pf::Graphics& g) { (w.*fn)(me, g); };
      break;
    }
    default:
      break;
  }
  return c;
}

}  // namespace

void MAIN::createRange(int first, int last) {
  for (int n = first; n <= last; ++n) {
    const std::size_t k = std::size_t(n - 1);
    controlAt_[k] = createOne(*this, layout::kControls[k]);
    if (layout::kControls[k].kind == layout::Kind::Thread) threadAt_[k] = threads().back().get();
  }
}

void MAIN::_CreateControls0() { createRange(1, 50); }
void MAIN::_CreateControls1() { createRange(51, 100); }
void MAIN::_CreateControls2() { createRange(101, 150); }
void MAIN::_CreateControls3() { createRange(151, 199); }

}  // namespace talvore
