// libFuzzer harness for the movie opener and one play of what it opens: any bytes, written to a file of a
// temporary folder, opened as a movie; a movie that opens is played to its end (its first 500 frames at most)
// with its sound pulled through the mixer (its first 20 seconds at most), then started over and its pictures
// played again.
//
// Built by the fuzz preset; scripts/fuzz runs it. FFmpeg itself is not instrumented: its own faults show only
// where they reach our code or memory we own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"

namespace {

namespace fs = std::filesystem;

fs::path gDir;
std::string gFile;

// A folder for the files of each input: in memory where the system has one, as every input writes a file.
fs::path scratchFolder() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

void removeDir() {
  std::error_code ec;
  fs::remove_all(gDir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDir = scratchFolder() / ("talvore-movie-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(gDir);
  gFile = (gDir / "FUZZ.AVI").string();
  std::atexit(removeDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(gFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) std::abort();
  }
  const pf::MoviePtr movie = pf::Movie::open(gFile);
  if (!movie) return 0;
  const int w = movie->width(), h = movie->height();
  if (w <= 0 || h <= 0 || w > pf::kMaxPictureSide || h > pf::kMaxPictureSide || movie->durationMs() < 0)
    std::abort();

  std::unique_ptr<pf::MovieSession> session = movie->start();
  if (!session) return 0;
  session->startAudio();
  // The pictures, in the order a player shows them: times never go backwards, and every frame is at the
  // movie's own size.
  auto playPictures = [&] {
    int64_t last = 0;
    for (int k = 0; k < 500; ++k) {
      const int64_t t = session->nextFrameMs();
      if (t < 0) break;
      if (t < last) std::abort();
      last = t;
      if (!session->advanceTo(t)) {
        if (session->nextFrameMs() != -1 || session->advanceTo(t + 1)) std::abort();  // a failure ends the session
        break;
      }
      const std::shared_ptr<const pf::MovieFrame> frame = session->frame();
      if (!frame || frame->Width() != w || frame->Height() != h) std::abort();
    }
  };
  playPictures();
  // The sound, as the audio device pulls it.
  std::vector<int16_t> buffer(4096 * pf::kMixChannels);
  for (int k = 0; k < 216 && !session->audioDone(); ++k) pf::Mixer::get().mix(buffer.data(), 4096);
  session->stop();
  if (!session->audioDone() || session->nextFrameMs() != -1) std::abort();
  // Started over (if it can be), the session plays its pictures again by the same rules. (A damaged file may read
  // differently once the demuxer has sought: the same pictures are checked on intact files, by the tests.)
  if (session->restart()) {
    playPictures();
    session->stop();
  }
  pf::Mixer::get().clear();
  return 0;
}
