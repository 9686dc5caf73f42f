/*
 * Gives each media test a fresh temporary folder and an empty mixer, and helps it write files and
 * wait for reads. SetUp builds the folder and clears the mixer. The writers put files into it by
 * way of file(), and TearDown clears the mixer again and removes the folder. settled polls the
 * test's read hook and the media reader's stuck state until both are done or time runs out.
 */
#include "support/media_fixture.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/files/media_read.h"
#include "platform/media/sound.h"

namespace fixtures {

namespace fs = std::filesystem;

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from parsing as a function declaration; a file that cannot be
  // opened gives an empty stream and so empty bytes.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The stream turns false if either the opening or the write failed, so one check covers both.
  return bool(out.flush());
}

void MediaFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised tests have slashes in their names.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  // Suite "Movie/Seek" and test "Plays/0" give "Movie_Seek_Plays_0", so the path holds only
  // letters, digits and underscores.
  dir_ = fs::temp_directory_path() / ("talvore_media_" + std::to_string(::getpid()) + "_" + name);
  // A folder left by a crashed run of the same process id would otherwise show its files to this test.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  pf::Mixer::get().clear();
}

void MediaFixture::TearDown() {
  pf::Mixer::get().clear();
  std::error_code ec;
  // The error_code form keeps TearDown from throwing when the folder cannot be removed.
  fs::remove_all(dir_, ec);
}

std::string MediaFixture::file(const std::string& name) const { return (dir_ / name).string(); }

std::string MediaFixture::writeFile(const std::string& name, const Bytes& bytes) {
  const std::string path = file(name);
  EXPECT_TRUE(writeBytes(path, bytes)) << path;
  return path;
}

std::string MediaFixture::writeText(const std::string& name, const std::string& text) {
  return writeFile(name, Bytes(text.begin(), text.end()));
}

bool MediaFixture::settled(const std::string& path, const std::function<bool()>& readsBack) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The || stops at readsBack, so the stuck check only runs once the held reads have returned;
  // both are polled about every millisecond.
  while (!readsBack() || pf::mediaFileStuck(path)) {
    // The deadline is looked at only after a failed check, so a condition met late still returns
    // true.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string MediaFixture::writeAvi(const std::string& name, const AviSpec& spec) {
  const std::string path = file(name);
  EXPECT_TRUE(fixtures::writeAvi(path, spec)) << path;
  return path;
}

}  // namespace fixtures
