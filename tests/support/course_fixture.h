// Starts the whole course on the headless backend, on a resources folder and a content disc of the test's
// choosing, and lets it go again at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/backend/headless/harness.h"
#include "shell/main_window.h"

namespace talvore::testing {

// The demo content built with the project: its resources folder and the folder that holds the "Untitled" volume.
std::string demoResources();
std::string demoVolumes();
bool demoAvailable();

class CourseFixture : public ::testing::Test {
 protected:
  // Points the course at `resources` (nullopt: none) and `volumes` (nullopt: no disc), then starts it.
  void start(std::optional<std::string> resources, std::optional<std::string> volumes);
  // The same on the demo content.
  void startOnDemo();
  void TearDown() override;

  class MAIN& w() { return talvore::MAIN(); }
  pf::Harness& h() { return *harness_; }

  // Runs until the thread is idle again (or the limit passes). True if it became idle.
  bool waitIdle(const char* thread, int64_t limitMs = 600'000);

  std::unique_ptr<pf::Harness> harness_;
  std::filesystem::path emptyDir_;
};

}  // namespace talvore::testing
