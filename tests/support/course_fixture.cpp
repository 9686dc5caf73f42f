/*
 * Runs the course on a fresh headless harness pointed at chosen or empty folders, and undoes every
 * global setting in TearDown so the next test starts from the defaults. start() must run before
 * w() or h() is used, since the harness only exists from then on. TearDown finishes the course
 * only if start() created a harness.
 */
#include "support/course_fixture.h"

#include <unistd.h>

#include "platform/files/folder_item.h"
#include "shell/app.h"
#include "shell/media.h"
#include "support/controls.h"

#ifndef TALVORE_BUILD_DIR
// Without a build folder the demo paths become "/Resources" and "/demo".
#define TALVORE_BUILD_DIR ""
#endif

namespace talvore::testing {

std::string demoResources() { return std::string(TALVORE_BUILD_DIR) + "/Resources"; }
std::string demoVolumes() { return std::string(TALVORE_BUILD_DIR) + "/demo"; }
bool demoAvailable() {
  return std::filesystem::is_directory(demoResources()) && std::filesystem::is_directory(demoVolumes() + "/Untitled");
}

void CourseFixture::start(std::optional<std::string> resources, std::optional<std::string> volumes) {
  harness_ = std::make_unique<pf::Harness>();
  // The process id plus this fixture's address keeps the folder apart from other test processes
  // and fixture objects.
  emptyDir_ = std::filesystem::temp_directory_path() /
              ("talvore-empty-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(emptyDir_);
  // "No resources folder" and "no disc" point at an empty folder, so that nothing of this machine is found.
  pf::setResourcesFolder(resources ? *resources : (emptyDir_ / "Resources").string());
  pf::setVolumesRoot(volumes ? *volumes : emptyDir_.string());
  // Media state is reset before the course starts and again after it finishes, so no test sees
  // another's media.
  media::resetForTests();
  startCourse(harness_->backend());
}

void CourseFixture::startOnDemo() {
  // GTEST_SKIP returns from this function, so start is not reached when the demo is missing.
  if (!demoAvailable()) GTEST_SKIP() << "demo content not built";
  start(demoResources(), demoVolumes());
}

void CourseFixture::TearDown() {
  // Only a started course is finished; the folder overrides below are cleared either way.
  if (harness_) {
    finishCourse();
    media::resetForTests();
    harness_.reset();
  }
  pf::setResourcesFolder(std::nullopt);
  pf::setVolumesRoot(std::nullopt);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing inside TearDown.
  if (!emptyDir_.empty()) std::filesystem::remove_all(emptyDir_, ec);
}

bool CourseFixture::waitIdle(const char* thread, int64_t limitMs) {
  // The thread is looked up once, throwing if absent, before the harness starts running.
  pf::Thread& t = threadNamed(w(), thread);
  return h().runUntil([&] { return t.State() == pf::Thread::kNotRunning; }, limitMs);
}

}  // namespace talvore::testing
