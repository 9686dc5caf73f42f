// Start-up and shut-down of the course.
#pragma once

namespace talvore {

// Builds the window, runs the event loop until Quit, finalises, and returns the exit status.
int runCourse();

}  // namespace talvore
