// Controls and threads of the course's window found by a name known only at run time, for tests that loop over
// names or take them from a table. A lesson test writes `canvasNamed(w(), name)` where the program itself would
// write the name as a literal; a name that is not there, or a control of another kind, fails the test (the call
// throws, which gtest reports with the name).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/event_loop.h"
#include "platform/ui/controls.h"

namespace talvore {
class MAIN;
}

namespace talvore::testing {

// The control of that name, or that member of a control set (`index` given); nullptr when there is none.
pf::Control* controlOrNull(class MAIN& w, std::string_view name, int32_t index = pf::kNoIndex);
pf::Thread* threadOrNull(class MAIN& w, std::string_view name);

pf::Control& controlNamed(class MAIN& w, std::string_view name, int32_t index = pf::kNoIndex);
pf::Canvas& canvasNamed(class MAIN& w, std::string_view name, int32_t index = pf::kNoIndex);
pf::StaticText& labelNamed(class MAIN& w, std::string_view name, int32_t index = pf::kNoIndex);
pf::MoviePlayer& playerNamed(class MAIN& w, std::string_view name);
pf::Thread& threadNamed(class MAIN& w, std::string_view name);

// Whether the thread of that name is not running (state 4).
bool isIdle(class MAIN& w, std::string_view thread);

}  // namespace talvore::testing
