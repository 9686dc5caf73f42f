// talvore-demogen: writes a complete stand-in for the course's media, the resources folder and the content disc,
// so that the whole course runs without any original media.
//
//   talvore-demogen --resources DIR --disc DIR [--stamp FILE] [--threads N] [--no-speech] [--fonts DIR]
//
// Each tree is written into a hidden folder beside its destination and renamed into place once complete, so that
// a half-written tree never stands under the destination's name. The output is the same, byte for byte, on every
// run on the same system.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "art.h"
#include "generate.h"
#include "output.h"
#include "speech.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

// A hidden folder beside `target` that belongs to this process: two generators that run at once in the same
// build folder (two builds started together) never write into each other's folders.
fs::path sibling(const fs::path& target, const std::string& suffix) {
  return target.parent_path() / ("." + target.filename().string() + suffix + "-" + std::to_string(getpid()));
}

// Removes what generators that are no longer running left beside `target`.
void removeStale(const fs::path& target) {
  const std::string prefix = "." + target.filename().string() + ".";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    const size_t dash = name.rfind('-');
    if (name.rfind(prefix, 0) != 0 || dash == std::string::npos) continue;
    const pid_t pid = pid_t(std::atol(name.c_str() + dash + 1));
    if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

// Replaces `target` with the finished tree `staged`. Another generator may put its own tree in place meanwhile:
// the last one to finish wins, and both trees are the same.
bool moveIntoPlace(const fs::path& staged, const fs::path& target) {
  std::error_code ec;
  const fs::path old = sibling(target, ".old");
  for (int attempt = 0; attempt < 10; ++attempt) {
    fs::remove_all(old, ec);
    if (fs::exists(target, ec)) fs::rename(target, old, ec);
    fs::rename(staged, target, ec);
    if (!ec) {
      fs::remove_all(old, ec);
      return true;
    }
  }
  return false;
}

bool freshFolder(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
  fs::create_directories(p, ec);
  return !ec;
}

void usage() {
  std::fprintf(stderr,
               "usage: talvore-demogen --resources DIR --disc DIR [--stamp FILE] [--threads N] [--no-speech] "
               "[--fonts DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string resources, disc, stamp, fonts = "/usr/share/fonts/truetype/liberation";
  int threads = int(std::max(2u, std::thread::hardware_concurrency()));
  bool speech = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string number;
    if (arg == "--resources" && value(resources)) continue;
    if (arg == "--disc" && value(disc)) continue;
    if (arg == "--stamp" && value(stamp)) continue;
    if (arg == "--fonts" && value(fonts)) continue;
    if (arg == "--threads" && value(number)) {
      threads = std::max(1, std::atoi(number.c_str()));
      continue;
    }
    if (arg == "--no-speech") {
      speech = false;
      continue;
    }
    usage();
    return 2;
  }
  if (resources.empty() || disc.empty()) {
    usage();
    return 2;
  }

  auto folder = [](const std::string& arg) {
    fs::path p = fs::absolute(arg).lexically_normal();
    return p.filename().empty() ? p.parent_path() : p;  // "dir/" names "dir"
  };
  const fs::path resourcesTarget = folder(resources), discTarget = folder(disc);
  std::error_code ec;
  fs::create_directories(resourcesTarget.parent_path(), ec);
  fs::create_directories(discTarget.parent_path(), ec);
  removeStale(resourcesTarget);
  removeStale(discTarget);
  const fs::path resourcesStage = sibling(resourcesTarget, ".partial"), discStage = sibling(discTarget, ".partial");
  const fs::path speechWork = sibling(discTarget, ".speech");
  if (!freshFolder(resourcesStage) || !freshFolder(discStage) || !freshFolder(speechWork)) {
    std::fprintf(stderr, "talvore-demogen: cannot create the output folders\n");
    return 1;
  }

  demogen::Typesetter type(fonts);
  if (!type.ok()) std::fprintf(stderr, "talvore-demogen: warning: no fonts in %s, pictures carry no text\n", fonts.c_str());
  demogen::Voice voice(speechWork.string(), speech);
  if (speech && !voice.available())
    std::fprintf(stderr, "talvore-demogen: espeak-ng not found, recordings are tone motifs\n");
  demogen::Artist artist(type);

  int failures = demogen::writeResources(demogen::Tree(resourcesStage.string()), artist);
  failures += demogen::writeDisc(demogen::Tree(discStage.string()), artist, voice, threads);
  fs::remove_all(speechWork, ec);
  if (failures) {
    std::fprintf(stderr, "talvore-demogen: %d files could not be written\n", failures);
  } else if (!moveIntoPlace(resourcesStage, resourcesTarget) || !moveIntoPlace(discStage, discTarget)) {
    std::fprintf(stderr, "talvore-demogen: cannot move the content into place\n");
    failures = 1;
  }
  if (failures) {
    fs::remove_all(resourcesStage, ec);
    fs::remove_all(discStage, ec);
    return 1;
  }
  if (!stamp.empty()) {
    std::ofstream out(stamp, std::ios::trunc);
    out << "demo content complete\n";
    if (!out) return 1;
  }
  return 0;
}
