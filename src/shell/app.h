// Start-up and shut-down of the course.
#pragma once

namespace talvore {

// Builds the window (which opens it and starts the opening) on the backend already installed in the event loop.
void startCourse();
// The program's finalisation: unwinds the threads still running, stops sounds and movies, releases the cue
// sounds in their order and lets the window go.
void finishCourse();
// The whole program on the real backend: start, the event loop until Quit, finalisation. Returns the exit status.
int runCourse();

}  // namespace talvore
