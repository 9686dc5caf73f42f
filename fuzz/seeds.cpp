// Writes the seed corpora of the fuzz harnesses, one folder per harness:
//   bmp/    the smaller pictures of the demo content, and a tiny picture in every format the decoder reads
//   wav/    the shorter sounds of the demo content, a few frames in every format the decoder reads, and a sound
//           followed by zeros
//   movie/  the smallest movie of the demo content, tiny movies of each codec, with and without sound, one followed
//           by zeros and two whose indexes loop (between a picture and a sound, and between two sounds)
//   text/   every data file and text file of the demo disc
//   label/  the label texts of the demo disc (its text files, and the first lines of its data files) in the
//           sizes and styles of the labels of the control table, in the input format of label_fuzz
//
//   talvore-fuzz-seeds --demo DEMO/Untitled --resources RESOURCES --out DIR
//
// DIR is emptied first. Every file is made by our own code: the demo generator's, or the fixture writers'.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layout/control_table.h"
#include "support/avi_writer.h"
#include "support/raw_avi.h"
#include "support/bmp_writer.h"
#include "support/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

int gWritten = 0;

void write(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "talvore-fuzz-seeds: cannot write %s\n", file.c_str());
    std::exit(1);
  }
  ++gWritten;
}

Bytes readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The files under `dirs` whose name ends in `ext` (in any case), smallest first, at most `count` of at most
// `maxBytes` each; ties go by path, so that the choice does not depend on the order of the directory.
std::vector<fs::path> smallest(const std::vector<fs::path>& dirs, const std::string& ext, uintmax_t maxBytes,
                               size_t count) {
  std::vector<std::pair<uintmax_t, fs::path>> found;
  for (const fs::path& dir : dirs) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file() || upper(e.path().extension().string()) != ext) continue;
      if (e.file_size() <= maxBytes) found.emplace_back(e.file_size(), e.path());
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (size_t k = 0; k < found.size() && k < count; ++k) out.push_back(found[k].second);
  return out;
}

// Copies demo files, named after their path below `base` ("FIN_IMS2/FOOD/FD002.BMP" as "demo-FIN_IMS2-FOOD-FD002.BMP").
void copyDemo(const std::vector<fs::path>& files, const fs::path& base, const fs::path& to) {
  for (const fs::path& f : files) {
    std::string name = fs::relative(f, base).string();
    std::replace(name.begin(), name.end(), '/', '-');
    write(to / ("demo-" + name), readFile(f));
  }
}

void bmpSeeds(const fs::path& to) {
  // Five by three pixels of four colours: rows of odd length, and a palette to index.
  const std::vector<uint32_t> image = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000,  //
                                       0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,  //
                                       0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFF0000};
  struct Format {
    const char* name;
    int bits;
    fixtures::BmpEncoding encoding;
    int headerSize;
    bool topDown;
  };
  using E = fixtures::BmpEncoding;
  const Format formats[] = {
      {"rgb1", 1, E::Rgb, 40, false},         {"rgb4", 4, E::Rgb, 40, false},
      {"rgb8", 8, E::Rgb, 40, false},         {"rgb8-topdown", 8, E::Rgb, 40, true},
      {"rgb16", 16, E::Rgb, 40, false},       {"rgb24", 24, E::Rgb, 40, false},
      {"rgb24-topdown", 24, E::Rgb, 40, true}, {"rgb32", 32, E::Rgb, 40, false},
      {"rle4", 4, E::Rle4, 40, false},        {"rle8", 8, E::Rle8, 40, false},
      {"fields16", 16, E::BitFields, 40, false}, {"fields32", 32, E::BitFields, 40, false},
      {"fields32-v4", 32, E::BitFields, 108, false}, {"fields16-v5", 16, E::BitFields, 124, false},
      {"core1", 1, E::Rgb, 12, false},        {"core4", 4, E::Rgb, 12, false},
      {"core8", 8, E::Rgb, 12, false},        {"core24", 24, E::Rgb, 12, false},
      {"v5-rgb24", 24, E::Rgb, 124, false},
  };
  for (const Format& f : formats) {
    fixtures::BmpLayout layout;
    layout.width = 5;
    layout.height = 3;
    layout.bits = f.bits;
    layout.encoding = f.encoding;
    layout.headerSize = f.headerSize;
    layout.topDown = f.topDown;
    if (f.bits == 1) {
      // Two colours only.
      std::vector<uint32_t> mono = image;
      for (uint32_t& p : mono) p = (p == 0xFF000000) ? p : 0xFFFFFFFF;
      write(to / (std::string("gen-") + f.name + ".BMP"), fixtures::encodeBmp(layout, mono));
    } else {
      write(to / (std::string("gen-") + f.name + ".BMP"), fixtures::encodeBmp(layout, image));
    }
  }
  // A large picture declared by a few bytes: an RLE stream that ends at once (it once cost 64 MiB, kept cached).
  fixtures::BmpLayout huge;
  huge.width = 4096;
  huge.height = 4096;
  huge.bits = 8;
  huge.encoding = E::Rle8;
  huge.palette = {0x000000, 0xFFFFFF};
  const uint8_t endOfBitmap[] = {0, 1};
  write(to / "gen-rle8-4096-declared.BMP", fixtures::bmpFile(huge, endOfBitmap));
}

void wavSeeds(const fs::path& to) {
  const fixtures::SineTone tone;
  const auto mono = fixtures::makeSineTone(tone, 22050, 1, 120);
  const auto stereo = fixtures::makeSineTone(tone, 44100, 2, 120);
  write(to / "gen-pcm16-mono-22050.WAV", fixtures::wavPcm16(mono, 1, 22050));
  write(to / "gen-pcm16-stereo-44100.WAV", fixtures::wavPcm16(stereo, 2, 44100));
  write(to / "gen-pcm16-mono-8000.WAV", fixtures::wavPcm16(fixtures::makeSineTone(tone, 8000, 1, 60), 1, 8000));
  write(to / "gen-pcm8-mono-11025.WAV",
        fixtures::wavPcm8(fixtures::to8Bit(fixtures::makeSineTone(tone, 11025, 1, 80)), 1, 11025));
  write(to / "gen-pcm8-stereo-22050.WAV", fixtures::wavPcm8(fixtures::to8Bit(stereo), 2, 22050));
  // Small blocks, so that a file holds several of them and a short last one.
  write(to / "gen-ima-mono.WAV", fixtures::wavImaAdpcm(mono, 1, 22050, 36).bytes);
  write(to / "gen-ima-stereo.WAV", fixtures::wavImaAdpcm(stereo, 2, 44100, 72).bytes);
  write(to / "gen-ms-mono.WAV", fixtures::wavMsAdpcm(mono, 1, 22050, 32).bytes);
  write(to / "gen-ms-stereo.WAV", fixtures::wavMsAdpcm(stereo, 2, 44100, 64).bytes);
  // A sound followed by zeros, as a bad copy or a damaged disc leaves one; small enough for every harness's
  // longest input.
  Bytes padded = fixtures::wavImaAdpcm(stereo, 2, 44100, 72).bytes;
  padded.resize(12 * 1024, 0);
  write(to / "gen-ima-stereo-zeros.WAV", padded);
}

void movieSeeds(const fs::path& to) {
  struct Movie {
    const char* name;
    fixtures::AviSpec spec;
  };
  fixtures::AviSpec plain;
  plain.width = 16;
  plain.height = 12;
  plain.frames = 3;
  fixtures::AviSpec mjpeg = plain;
  mjpeg.codec = fixtures::AviCodec::Mjpeg;
  fixtures::AviSpec sound = plain;
  sound.audioMs = 300;
  fixtures::AviSpec monoSound = plain;
  monoSound.audioMs = 200;
  monoSound.audioRate = 8000;
  monoSound.audioChannels = 1;
  fixtures::AviSpec longSound = plain;
  longSound.frames = 1;
  longSound.audioMs = 500;
  longSound.audioRate = 11025;
  fixtures::AviSpec soundOnly = plain;
  soundOnly.video = false;
  soundOnly.audioMs = 100;
  fixtures::AviSpec slow = plain;
  slow.fpsNum = 3;
  slow.fpsDen = 2;
  // Sound tracks of many samples at rates no real file has: resampled whole, each once took gigabytes.
  fixtures::AviSpec rate10 = plain;
  rate10.audioMs = 2'500'000;  // 25,000 samples
  rate10.audioRate = 10;
  rate10.audioChannels = 1;
  fixtures::AviSpec rate1 = rate10;
  rate1.audioMs = 20'000'000;  // 20,000 samples
  rate1.audioRate = 1;
  const Movie movies[] = {{"mpeg4", plain},         {"mjpeg", mjpeg},          {"mpeg4-sound", sound},
                          {"mpeg4-mono-8000", monoSound}, {"sound-longer", longSound}, {"sound-only", soundOnly},
                          {"mpeg4-1.5fps", slow}, {"sound-10hz", rate10}, {"sound-1hz", rate1}};
  for (const Movie& m : movies) {
    const fs::path file = to / (std::string("gen-") + m.name + ".AVI");
    if (!fixtures::writeAvi(file.string(), m.spec)) {
      std::fprintf(stderr, "talvore-fuzz-seeds: cannot encode %s\n", file.c_str());
      std::exit(1);
    }
    ++gWritten;
  }
  // A movie followed by zeros, as a damaged copy holds them: the harness's inputs stop at 64 KiB, so a few tens of
  // kilobytes of them stand for the gigabytes.
  const fs::path padded = to / "gen-mpeg4-sound-zeros.AVI";
  Bytes bytes = readFile(to / "gen-mpeg4-sound.AVI");
  bytes.resize(std::max<size_t>(bytes.size() + 4096, 60 * 1024), 0);
  write(padded, bytes);
  // An index that sends the demuxer back and forth between a picture and a chunk of sound, and a header that counts
  // more pictures than the index holds: measured by its packets, it once read the same bytes over and over.
  fixtures::rawavi::Spec looping;
  looping.width = 32;
  looping.height = 24;
  looping.sound = true;
  looping.chunks = {{fixtures::rawavi::Stream::Video, fixtures::rawavi::frame(looping, 200, 30, 30)},
                    {fixtures::rawavi::Stream::Sound, fixtures::rawavi::sound(looping, 0, 4096)}};
  looping.headerFrames = 3000;
  for (int i = 0; i < 2000; ++i) looping.index.push_back(i % 2);
  write(to / "gen-raw-looping-index.AVI", fixtures::rawavi::build(looping));
  // One picture, then an index that names two chunks of sound one after the other, over and over: the picture's
  // reader of a play once went round it for ever looking for a second picture.
  fixtures::rawavi::Spec loopingSound;
  loopingSound.width = 32;
  loopingSound.height = 24;
  loopingSound.sound = true;
  loopingSound.chunks = {{fixtures::rawavi::Stream::Video, fixtures::rawavi::frame(loopingSound, 30, 200, 30)},
                         {fixtures::rawavi::Stream::Sound, fixtures::rawavi::sound(loopingSound, 0, 1024)},
                         {fixtures::rawavi::Stream::Sound, fixtures::rawavi::sound(loopingSound, 1024, 1024)}};
  loopingSound.index = {0};
  for (int i = 0; i < 2000; ++i) loopingSound.index.push_back(1 + i % 2);
  write(to / "gen-raw-looping-sound-index.AVI", fixtures::rawavi::build(loopingSound));
}

// An input of label_fuzz: the style and size of `label`, then `text`.
Bytes labelInput(const layout::ControlSpec& label, const std::string& text) {
  const std::string font = upper(std::string(label.textFont));
  const int family = font == "ARIAL" ? 1 : font == "COURIER" ? 2 : 0;
  Bytes in(6);
  in[0] = uint8_t(label.textAlign | (label.multiline ? 4 : 0) | (label.bold ? 8 : 0) | (label.italic ? 16 : 0) |
                  (label.underline ? 32 : 0) | family << 6);
  in[1] = uint8_t(label.textSize + 8);
  in[2] = uint8_t(label.width & 0xFF);
  in[3] = uint8_t(label.width >> 8);
  in[4] = uint8_t(label.height & 0xFF);
  in[5] = uint8_t(label.height >> 8);
  in.insert(in.end(), text.begin(), text.end());
  return in;
}

void textAndLabelSeeds(const fs::path& disc, const fs::path& textDir, const fs::path& labelDir) {
  std::vector<std::string> texts;
  for (const char* folder : {"DATAFILE", "TXTFILES"}) {
    const auto files = smallest({disc / folder}, ".TXT", 64 * 1024, 1000);
    copyDemo(files, disc, textDir);
    for (const fs::path& f : files) {
      const Bytes b = readFile(f);
      std::string all(b.begin(), b.end());
      // A text file's two lines joined as the course joins them; a data file's first record, line by line.
      const size_t cut = all.find("\r\n");
      if (std::string(folder) == "TXTFILES") {
        const size_t second = cut == std::string::npos ? cut : all.find("\r\n", cut + 2);
        texts.push_back(cut == std::string::npos ? all : all.substr(0, cut) + "\r" +
                                                             all.substr(cut + 2, second == std::string::npos
                                                                                     ? std::string::npos
                                                                                     : second - cut - 2));
      } else {
        size_t start = 0;
        for (int line = 0; line < 4 && start < all.size(); ++line) {
          const size_t end = all.find("\r\n", start);
          texts.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
          if (end == std::string::npos) break;
          start = end + 2;
        }
      }
    }
  }
  // Every label of the table, each with a few of the texts in turn; the opening's labels also with one long word
  // (which once took quadratic time to wrap).
  int k = 0;
  for (const layout::ControlSpec& c : layout::kControls) {
    if (c.kind != layout::Kind::StaticText) continue;
    if (c.name == "Label1") write(labelDir / "label-Label1-long-word", labelInput(c, std::string(1000, 'm')));
    for (int j = 0; j < 3 && !texts.empty(); ++j, ++k) {
      const std::string& text = texts[size_t(k * 7 + j) % texts.size()];
      write(labelDir / ("label-" + std::string(c.name) + "-" + std::to_string(j)), labelInput(c, text));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path demo, resources, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--demo") demo = argv[i + 1];
    else if (a == "--resources") resources = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  if (demo.empty() || resources.empty() || out.empty()) {
    std::fprintf(stderr, "usage: talvore-fuzz-seeds --demo DEMO/Untitled --resources RESOURCES --out DIR\n");
    return 2;
  }
  std::error_code ec;
  fs::remove_all(out, ec);
  for (const char* h : {"bmp", "wav", "movie", "text", "label"}) fs::create_directories(out / h);

  copyDemo(smallest({demo / "FIN_IMS2"}, ".BMP", 12 * 1024, 24), demo, out / "bmp");
  copyDemo(smallest({resources}, ".BMP", 12 * 1024, 12), resources.parent_path(), out / "bmp");
  bmpSeeds(out / "bmp");
  copyDemo(smallest({demo / "WAV"}, ".WAV", 24 * 1024, 8), demo, out / "wav");
  copyDemo(smallest({resources}, ".WAV", 24 * 1024, 4), resources.parent_path(), out / "wav");
  wavSeeds(out / "wav");
  copyDemo(smallest({demo / "AVI"}, ".AVI", 64 * 1024, 1), demo, out / "movie");
  movieSeeds(out / "movie");
  textAndLabelSeeds(demo, out / "text", out / "label");
  std::printf("talvore-fuzz-seeds: %d seed files in %s\n", gWritten, out.c_str());
  return 0;
}
