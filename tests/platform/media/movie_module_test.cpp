// The movie module, loaded as the program loads it: a file beside the executable that takes the platform's symbols
// from the program. Loading fails soft; the module decodes as the codec linked into the tests does.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/movie.h"
#include "support/avi_writer.h"
#include "support/media_fixture.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

using MovieModuleTest = fixtures::MediaFixture;

TEST_F(MovieModuleTest, WhatIsNotTheModuleLoadsAsNothing) {
  const std::string cases[] = {file("missing.so"), writeText("garbage.so", "not a shared library"), dir().string(),
                               // A shared library, but without the module's entry.
                               "libm.so.6", ""};
  for (const std::string& path : cases) EXPECT_EQ(loadMovieModule(path), nullptr) << path;
}

TEST_F(MovieModuleTest, TheModuleDecodesAsTheLinkedCodec) {
  const std::string moduleFile = movieModuleFile();
  ASSERT_TRUE(fs::exists(moduleFile)) << moduleFile;
  MovieCodec* module = loadMovieModule(moduleFile);
  ASSERT_NE(module, nullptr);
  MovieCodec* linked = movieCodec();
  ASSERT_NE(linked, nullptr);
  ASSERT_NE(module, linked);
  EXPECT_EQ(loadMovieModule(moduleFile), module);  // loaded once, whatever the number of calls

  fixtures::AviSpec spec;
  spec.width = 41;
  spec.height = 23;
  spec.frames = 5;
  spec.codec = fixtures::AviCodec::Mjpeg;
  spec.pattern = true;
  spec.audioMs = 300;
  const std::string path = writeAvi("clip.avi", spec);
  MovieInfo a, b;
  ASSERT_TRUE(module->probe(path, a));
  ASSERT_TRUE(linked->probe(path, b));
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.durationMs, b.durationMs);
  EXPECT_EQ(a.hasAudio, b.hasAudio);
  EXPECT_FALSE(module->probe(file("missing.avi"), a));

  auto x = module->start(path, b);
  auto y = linked->start(path, b);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  for (int64_t t = y->nextFrameMs(); t >= 0; t = y->nextFrameMs()) {
    ASSERT_EQ(x->nextFrameMs(), t);
    ASSERT_TRUE(x->advanceTo(t));
    ASSERT_TRUE(y->advanceTo(t));
    for (int row = 0; row < spec.height; ++row)
      for (int col = 0; col < spec.width; ++col) ASSERT_EQ(x->frame()->pixel(col, row), y->frame()->pixel(col, row));
  }
  EXPECT_EQ(x->nextFrameMs(), -1);
  // The module's sound plays in the program's own mixer.
  x->startAudio();
  EXPECT_EQ(Mixer::get().activeCount(), 1u);
  x.reset();
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
}

}  // namespace
}  // namespace pf
