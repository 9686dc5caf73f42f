/*
 * Turns utterances into PCM recordings by writing each batch as one SSML document, running
 * espeak-ng on it, and cutting the resulting WAV at long silences back into one recording per
 * utterance. say() groups the utterances into batches of kBatchSize and runs the batches through
 * parallelFor. When a batch fails, it retries each utterance on its own, and when that fails too,
 * it uses a tone motif drawn from an FNV-1a hash of the utterance text. english, morvane and
 * utterance build the SSML bodies; Morvane words go through a spelling table whose longer
 * spellings come first. The temporary files sit in the work directory and are named after the
 * batch or utterance id.
 */
#include "speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "output.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace demogen {

namespace {

constexpr size_t kBatchSize = 24;
constexpr int kBreakMs = 1500;   // silence put between two utterances of a batch
// Kept below kBreakMs so every inserted break is detected as a split; a pause of 900 ms or more
// inside one utterance would add an extra stretch and fail the batch.
constexpr int kSplitMs = 900;    // a silence this long separates two recordings
constexpr int kSilence = 300;    // sample level below which the signal counts as silence

// Runs `argv` with its standard streams on /dev/null; true when it exits with status 0.
bool runQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // Retried on EINTR so that an interrupted wait does not turn a successful run into a failure.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 32-bit FNV-1a: the same text always gives the same hash, so a motif does not change between
// runs.
uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Longest spelling first.
constexpr std::array<std::pair<const char*, const char*>, 36> kSpelling{{
    {"ai", "aI"}, {"au", "aU"}, {"ei", "eI"}, {"eu", "Eu:"}, {"oi", "OI"}, {"ou", "oU"}, {"ui", "u:I"},
    {"ch", "tS"}, {"sh", "S"},  {"kh", "x"},  {"th", "T"},   {"ng", "N"},  {"ly", "lj"},
    {"a", "A:"},  {"e", "E"},   {"i", "i:"},  {"o", "O:"},   {"u", "u:"},  {"y", "j"},
    {"b", "b"},   {"d", "d"},   {"f", "f"},   {"g", "g"},    {"h", "h"},   {"k", "k"},   {"l", "l"},
    {"m", "m"},   {"n", "n"},   {"p", "p"},   {"r", "r"},    {"s", "s"},   {"t", "t"},   {"v", "v"},
    {"w", "w"},   {"z", "z"},   {"-", "_"},
}};

// The stretches of sound in `pcm`, as [first, last] sample indexes, split where silence lasts kSplitMs or more.
std::vector<std::pair<size_t, size_t>> soundingStretches(const Pcm& pcm) {
  std::vector<std::pair<size_t, size_t>> out;
  // Gap length in samples: 900 ms at 22050 Hz is 19845 samples.
  const size_t gap = size_t(kSplitMs) * size_t(pcm.rate) / 1000;
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    if (std::abs(int(pcm.samples[i])) < kSilence) continue;
    // A loud sample more than `gap` samples past the previous loud one starts a new stretch;
    // otherwise it extends the current stretch.
    if (out.empty() || i - out.back().second > gap)
      out.emplace_back(i, i);
    else
      out.back().second = i;
  }
  return out;
}

}  // namespace

std::string english(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string morvanePhonemes(const std::string& word) {
  std::string lower;
  for (unsigned char c : word) lower.push_back(char(std::tolower(c)));
  // Starts with the apostrophe alone, so a word with no matched letters is caught by the size
  // check at the end.
  std::string out = "'";
  std::string last;
  for (size_t i = 0; i < lower.size();) {
    bool matched = false;
    for (const auto& [spelling, phoneme] : kSpelling) {
      const std::string s(spelling);
      // Scanning the table in order takes the first spelling that matches at i, so "sh" wins over
      // "s"; compare clips at the end of the word.
      if (lower.compare(i, s.size(), s) != 0) continue;
      // A doubled consonant is one sound.
      const bool vowel = std::string("aeiou-").find(s[0]) != std::string::npos;
      // Vowels and hyphens are always written out, so "aa" gives "A:A:". A repeated consonant
      // phoneme is written once, so "ll" gives a single "l".
      if (vowel || phoneme != last) out += phoneme;
      last = phoneme;
      i += s.size();
      matched = true;
      break;
    }
    if (!matched) ++i;  // punctuation and anything outside the spelling
  }
  // Only the apostrophe means nothing was spoken; the empty result makes morvane skip the word.
  return out.size() > 1 ? out : "";
}

std::string morvane(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string w; in >> w;) {
    const std::string p = morvanePhonemes(w);
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out += "<phoneme alphabet=\"espeak\" ph=\"" + p + "\"/>";
  }
  return out;
}

Utterance utterance(const std::string& body, const std::string& text, int rate, int pitch) {
  std::string ssml = body;
  // Prosody is added only when rate or pitch differs from the defaults. to_string already supplies
  // the minus sign, so only "+" is added: rate 80 and pitch -10 give <prosody rate="80%"
  // pitch="-10%">.
  if (rate != 100 || pitch != 0) {
    std::string attrs = "<prosody rate=\"" + std::to_string(rate) + "%\"";
    if (pitch != 0) attrs += std::string(" pitch=\"") + (pitch > 0 ? "+" : "") + std::to_string(pitch) + "%\"";
    ssml = attrs + ">" + body + "</prosody>";
  }
  return Utterance{ssml, text};
}

Pcm toneMotif(const std::string& text) {
  const uint32_t h = fnv1a(text);
  static constexpr int kScale[] = {-9, -7, -5, -4, -2, 0, 2, 3, 5, 7};
  // From 3 to 5 notes over 1 to 2 seconds. A 20-character text lasts 1500 ms; with 3 notes each
  // slot is 500 ms and each note sounds for 425 ms. Each note's step comes from the next 4-bit
  // group of the hash, taken mod 10.
  const int notes = 3 + int(h % 3);
  const double total = 1000.0 + std::min<double>(1000.0, 25.0 * double(text.size()));
  const double each = total / notes;
  Track t;
  for (int i = 0; i < notes; ++i) {
    const int step = kScale[(h >> (4 * i)) % 10];
    t.note(i * each, each * 0.85, semitone(step), 0.45, i % 2 ? Wave::Triangle : Wave::Sine, 8, 60);
  }
  return t.render();
}

Voice::Voice(std::string workDir, bool enabled) : workDir_(std::move(workDir)) {
  // espeak-ng is probed once here; when the probe fails, every recording becomes a tone motif.
  available_ = enabled && runQuietly({"espeak-ng", "--version"});
}

bool Voice::speak(const std::vector<const Utterance*>& batch, int id, std::vector<Pcm>& out) const {
  std::string doc = "<speak>";
  for (size_t i = 0; i < batch.size(); ++i) {
    if (i) doc += "<break time=\"" + std::to_string(kBreakMs) + "ms\"/>";
    doc += batch[i]->ssml;
  }
  doc += "</speak>\n";
  const std::string base = workDir_ + "/batch-" + std::to_string(id);
  {
    std::ofstream f(base + ".ssml", std::ios::binary | std::ios::trunc);
    f << doc;
    if (!f) return false;
  }
  const bool ran = runQuietly({"espeak-ng", "-m", "-v", "en", "-w", base + ".wav", "-f", base + ".ssml"});
  // The WAV is read only after a successful run. Both files are unlinked whatever the outcome,
  // before any check can return.
  std::optional<Pcm> pcm = ran ? decodeWav(readFile(base + ".wav")) : std::nullopt;
  unlink((base + ".ssml").c_str());
  unlink((base + ".wav").c_str());
  if (!pcm || pcm->rate != kSoundRate) return false;
  const auto stretches = soundingStretches(*pcm);
  // A stretch count that differs from the batch size cannot be matched to the utterances, so the
  // whole batch is rejected.
  if (stretches.size() != batch.size()) return false;
  // 40 ms of padding is 882 samples at 22050 Hz. Stretches are at least 900 ms apart, so the
  // padded cuts do not overlap.
  const size_t keep = size_t(pcm->rate) * 40 / 1000;
  out.clear();
  for (const auto& [first, last] : stretches) {
    Pcm one;
    one.rate = pcm->rate;
    const size_t from = first > keep ? first - keep : 0, to = std::min(pcm->samples.size(), last + 1 + keep);
    one.samples.assign(pcm->samples.begin() + long(from), pcm->samples.begin() + long(to));
    out.push_back(std::move(one));
  }
  return true;
}

std::vector<Pcm> Voice::say(const std::vector<Utterance>& all, int threads) const {
  // Preallocated so that each batch writes only its own indexes. char is used instead of
  // vector<bool> so that concurrent writes to different flags touch separate bytes.
  std::vector<Pcm> result(all.size());
  std::vector<char> motif(all.size(), 0);
  // Ceiling division: 50 utterances give 3 batches of 24, 24 and 2.
  const size_t batches = (all.size() + kBatchSize - 1) / kBatchSize;
  parallelFor(batches, threads, [&](size_t b) {
    const size_t first = b * kBatchSize, end = std::min(all.size(), first + kBatchSize);
    std::vector<const Utterance*> batch;
    for (size_t i = first; i < end; ++i) batch.push_back(&all[i]);
    std::vector<Pcm> spoken;
    if (available_ && speak(batch, int(b), spoken)) {
      for (size_t i = first; i < end; ++i) result[i] = std::move(spoken[i - first]);
      return;
    }
    // One run per utterance, so that one that will not split does not cost the others their voice.
    for (size_t i = first; i < end; ++i) {
      // The id batches + i cannot equal any batch id, so single runs get file names of their own.
      if (available_ && speak({&all[i]}, int(batches + i), spoken)) {
        result[i] = std::move(spoken[0]);
      } else {
        result[i] = toneMotif(all[i].text);
        motif[i] = 1;
      }
    }
  });
  // Counted from the per-index flags, so the workers never share a counter.
  toneMotifs_ = int(std::count(motif.begin(), motif.end(), 1));
  return result;
}

}  // namespace demogen
