/*
 * Looks up the course window's controls and threads by a name known only at run time. The *OrNull
 * functions return nullptr when nothing matches. The *Named functions go through the as<T> helper,
 * which throws a std::logic_error naming the control and its index when the control is absent or
 * of another type.
 */
#include "support/controls.h"

#include <stdexcept>
#include <string>

#include "shell/main_window.h"

namespace talvore::testing {

namespace {

std::string describe(std::string_view name, int32_t index) {
  std::string s(name);
  // Gives "Name(3)" for a member of a control set and the bare name otherwise, so error messages
  // identify set members.
  if (index != pf::kNoIndex) s += "(" + std::to_string(index) + ")";
  return s;
}

template <class T>
T& as(class MAIN& w, std::string_view name, int32_t index, const char* kind) {
  pf::Control* c = controlOrNull(w, name, index);
  if (!c) throw std::logic_error("the window has no control " + describe(name, index));
  // dynamic_cast tells the requested kind apart from any other control, so a label asked for as a
  // canvas fails here rather than later.
  T* t = dynamic_cast<T*>(c);
  if (!t) throw std::logic_error(describe(name, index) + " is not a " + kind);
  return *t;
}

}  // namespace

pf::Control* controlOrNull(class MAIN& w, std::string_view name, int32_t index) {
  // kNoIndex selects the plain-name overload of find; any other index asks for that member of a
  // control set.
  return index == pf::kNoIndex ? w.find(std::string(name)) : w.find(std::string(name), index);
}

pf::Thread* threadOrNull(class MAIN& w, std::string_view name) {
  // Linear scan; the first thread with that name wins.
  for (const auto& t : w.threads()) {
    if (t->name() == name) return t.get();
  }
  return nullptr;
}

pf::Control& controlNamed(class MAIN& w, std::string_view name, int32_t index) {
  return as<pf::Control>(w, name, index, "control");
}
pf::Canvas& canvasNamed(class MAIN& w, std::string_view name, int32_t index) {
  return as<pf::Canvas>(w, name, index, "canvas");
}
pf::StaticText& labelNamed(class MAIN& w, std::string_view name, int32_t index) {
  return as<pf::StaticText>(w, name, index, "label");
}
pf::MoviePlayer& playerNamed(class MAIN& w, std::string_view name) {
  return as<pf::MoviePlayer>(w, name, pf::kNoIndex, "movie player");
}

pf::Thread& threadNamed(class MAIN& w, std::string_view name) {
  pf::Thread* t = threadOrNull(w, name);
  if (!t) throw std::logic_error("the window has no thread " + std::string(name));
  return *t;
}

bool isIdle(class MAIN& w, std::string_view thread) {
  // Throws like threadNamed when the window has no such thread.
  return threadNamed(w, thread).State() == pf::Thread::kNotRunning;
}

}  // namespace talvore::testing
