// Spoken recordings, made by the espeak-ng program when it is installed, else stood in for by tone motifs.
#pragma once

#include <string>
#include <vector>

#include "sound.h"

namespace demogen {

// What to say, as the body of an SSML document (see english, morvane and utterance below), and a plain text
// that names it (the tone motif that stands in for it is drawn from that text).
struct Utterance {
  std::string ssml;
  std::string text;
};

// English text, escaped for SSML.
std::string english(const std::string& text);
// Morvane text as espeak-ng phonemes, one word at a time. The spelling is phonemic: a, e, i, o, u; the
// diphthongs ai, au, ei, eu, oi, ou, ui; the consonants b, d, f, g, h, k, l, m, n, p, r, s, t, v, w, y, z and
// ch, sh, kh, th, ng, ly; a hyphen marks a break between syllables; punctuation is not spoken.
std::string morvane(const std::string& text);
// The phonemes of one Morvane word, in espeak-ng's notation ("'sElvA:nu:").
std::string morvanePhonemes(const std::string& word);
// An utterance of `body` at `rate` per cent of the normal speed and `pitch` per cent above (or below) the normal
// pitch; `text` names it.
Utterance utterance(const std::string& body, const std::string& text, int rate = 100, int pitch = 0);

class Voice {
 public:
  // `workDir` takes the speech program's input and output files for a moment. With `enabled` false no program
  // is run and every recording is a tone motif.
  Voice(std::string workDir, bool enabled);

  bool available() const { return available_; }

  // The recordings of all utterances, in order, each trimmed of silence at both ends. The utterances are spoken
  // in batches of a fixed size, one program run per batch, on `threads` threads; the results do not depend on
  // the number of threads. A recording that the program fails to make is a tone motif of 1 to 2 seconds.
  std::vector<Pcm> say(const std::vector<Utterance>& all, int threads) const;
  // How many recordings of the last say() are tone motifs.
  int toneMotifs() const { return toneMotifs_; }

 private:
  // One run of the program over `batch`; false when it fails or its output does not split into one recording
  // per utterance.
  bool speak(const std::vector<const Utterance*>& batch, int id, std::vector<Pcm>& out) const;

  std::string workDir_;
  bool available_ = false;
  mutable int toneMotifs_ = 0;
};

// The tone motif that stands in for a recording of `text`.
Pcm toneMotif(const std::string& text);

}  // namespace demogen
