// Start-up and shut-down of the course. The program's entry point picks the backend (the real window, or the
// headless one of the tests) and hands it to the course; nothing here names a backend.
#pragma once

#include "platform/core/backend.h"

namespace talvore {

// Builds the window on `screen` (which opens it and starts the opening). The backend must already be installed
// in the event loop as its clock and input.
void startCourse(pf::Backend& screen);
// The program's finalisation: unwinds the threads still running, stops sounds and movies, releases the cue
// sounds in their order and lets the window go.
void finishCourse();
// The whole program on `screen`: start, the event loop until Quit, finalisation. Returns the exit status (1 after
// an unhandled error, which is reported on stderr).
int runCourse(pf::Backend& screen);

}  // namespace talvore
