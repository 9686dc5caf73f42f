// A fixture for tests that read media files: each test gets a temporary folder of its own, and the mixer is empty
// when the test starts and when it ends, so that a sound one test left playing never reaches the next.
//
//   class MyTest : public fixtures::MediaFixture {};
//   TEST_F(MyTest, Plays) { const MoviePtr m = pf::Movie::open(writeAvi("clip.avi", spec)); ... }
//
// A test class that overrides SetUp or TearDown calls the fixture's own first (SetUp) or last (TearDown).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/avi_writer.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// The whole content of the file at `path`; empty when it cannot be read.
Bytes readBytes(const std::filesystem::path& path);
// Writes `bytes` to `path`, replacing what was there; false when it cannot.
bool writeBytes(const std::filesystem::path& path, const Bytes& bytes);

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test's folder: new and empty when the test starts, removed with all it holds when the test ends. Its name
  // holds the process and the test, so tests run side by side never share one.
  const std::filesystem::path& dir() const { return dir_; }
  // The full path of `name` in the folder (whether or not the file exists).
  std::string file(const std::string& name) const;

  // Each writer puts a file named `name` in the folder, replacing any there, and returns its full path. A file that
  // cannot be written fails the test (without stopping it: opening the path then fails too).
  std::string writeFile(const std::string& name, const Bytes& bytes);
  std::string writeText(const std::string& name, const std::string& text);
  std::string writeAvi(const std::string& name, const AviSpec& spec);

  // Waits (5 s at most) until the reads that the test held have come back (`readsBack`, which the test's read hook
  // knows) and then until the file at `path` no longer counts as stuck, and says whether that came. A file whose
  // read went the stall limit is refused to new readers until that read returns, a moment after the test lets it
  // go; and a read let go just before the limit may still cross it on its way back.
  static bool settled(const std::string& path, const std::function<bool()>& readsBack);

 private:
  std::filesystem::path dir_;
};

}  // namespace fixtures
