/*
 * Synthesises the demo's short sound cues and its three pieces of music as Pcm, by placing notes
 * and sweeps on a Track and rendering it. cue chooses the sound by exact file name, case included.
 * The music names are handed to music01, exitMusic and anthem, which build their tunes from Note
 * lists through melody. chime builds its Track at the rate the caller gives; every other Track
 * here uses the default constructor.
 */
#include "cues.h"

#include <vector>

namespace demogen {

namespace {

struct Note {
  int semitone;  // from A4; kRest for a rest
  int beats;
};
// This value lies far below any semitone used here, so a rest can never be mistaken for a real
// note.
constexpr int kRest = -99;

// Notes follow one another without overlap: each starts where the previous one's beats end, rests
// included, and sounds for 92% of its span. A one-beat note at 260 ms sounds for 239.2 ms and
// leaves a 20.8 ms gap.
void melody(Track& t, const std::vector<Note>& notes, double beatMs, Wave wave, double amp) {
  double at = 0;
  for (const Note& n : notes) {
    if (n.semitone != kRest) t.note(at, n.beats * beatMs * 0.92, semitone(n.semitone), amp, wave, 6, 50);
    at += n.beats * beatMs;
  }
}

Pcm music01() {
  Track t;
  const double beat = 260;
  melody(t,
         {{0, 1}, {3, 1}, {7, 1}, {5, 1}, {3, 1}, {2, 1}, {0, 2}, {-2, 1}, {0, 1}, {3, 1}, {7, 1}, {5, 3}, {kRest, 1},
          {3, 1}, {5, 1}, {7, 1}, {10, 1}, {12, 2}, {7, 2}, {5, 1}, {3, 1}, {2, 1}, {-2, 1}, {0, 4}},
         beat, Wave::Square, 0.16);
  // The bass voice starts again at time 0 and runs alongside the melody: eight notes of four
  // beats, 32 beats in all, the same length as the melody above.
  melody(t, {{-24, 4}, {-28, 4}, {-26, 4}, {-29, 4}, {-21, 4}, {-24, 4}, {-19, 4}, {-24, 4}}, beat, Wave::Sine, 0.3);
  // Pads the track to 200 ms past the 32nd beat: 32 × 260 + 200 = 8520 ms.
  t.extendTo(32 * beat + 200);
  return t.render();
}

Pcm exitMusic() {
  Track t;
  const double beat = 330;
  melody(t,
         {{7, 2}, {5, 1}, {3, 1}, {0, 2}, {-2, 2}, {0, 1}, {3, 1}, {5, 2}, {3, 4}, {0, 2}, {-2, 1}, {-5, 1}, {0, 4}},
         beat, Wave::Triangle, 0.3);
  melody(t, {{-24, 4}, {-21, 4}, {-26, 4}, {-24, 4}, {-29, 4}, {-24, 4}}, beat, Wave::Sine, 0.28);
  // Both voices span 24 beats, so the track is padded to 24 × 330 + 300 = 8220 ms.
  t.extendTo(24 * beat + 300);
  return t.render();
}

Pcm anthem() {
  Track t;
  const double beat = 300;
  melody(t,
         {{3, 2}, {3, 1}, {7, 1}, {10, 2}, {7, 2}, {8, 1}, {7, 1}, {5, 1}, {3, 1}, {5, 4}, {7, 2}, {7, 1}, {10, 1},
          {12, 2}, {10, 2}, {8, 1}, {7, 1}, {5, 1}, {2, 1}, {3, 4}, {10, 2}, {8, 2}, {7, 2}, {5, 2}, {3, 8}},
         beat, Wave::Square, 0.15);
  melody(t, {{-21, 4}, {-16, 4}, {-14, 4}, {-21, 4}, {-21, 4}, {-16, 4}, {-14, 4}, {-21, 4}, {-14, 4}, {-21, 4}},
         beat, Wave::Sine, 0.3);
  t.extendTo(40 * beat + 300);
  return t.render();
}

}  // namespace

// The second note starts 60 ms after the first and four semitones higher, so the two overlap for
// most of their 250 ms.
Pcm chime(int rate) {
  Track t(rate);
  t.note(0, 250, semitone(15), 0.18, Wave::Sine, 3, 200);
  t.note(60, 250, semitone(19), 0.14, Wave::Sine, 3, 200);
  return t.render();
}

// A name that matches no branch falls through and renders the Track with nothing placed on it.
Pcm cue(const std::string& name) {
  Track t;
  if (name == "COMP2.WAV") {
    t.note(0, 140, semitone(7), 0.35, Wave::Square, 3, 30);
    t.note(140, 160, semitone(0), 0.35, Wave::Square, 3, 60);
  } else if (name == "COMP1.WAV") {
    // An arpeggio at 0, 4, 7 and 12 semitones, with a note every 60 ms. Each note lasts 70 ms, so
    // neighbouring notes overlap by 10 ms.
    for (int i = 0; i < 4; ++i) t.note(60 * i, 70, semitone(std::vector<int>{0, 4, 7, 12}[size_t(i)]), 0.4, Wave::Sine, 3, 30);
  } else if (name == "COMP4.WAV") {
    t.note(0, 90, semitone(10), 0.35, Wave::Triangle, 3, 20);
    t.note(90, 110, semitone(15), 0.35, Wave::Triangle, 3, 50);
  } else if (name == "RECON01.WAV") {
    t.note(0, 8, 1000, 0.5, Wave::Noise, 1, 4);
    t.note(5, 180, 1320, 0.4, Wave::Sine, 2, 150);
  } else if (name == "RECON02.WAV") {
    t.note(0, 160, 1760, 0.3, Wave::Sine, 2, 130);
    // Both tones start together; the second is at 1.5 times the first's frequency and half its
    // amplitude.
    t.note(0, 160, 2640, 0.15, Wave::Sine, 2, 130);
  } else if (name == "RECON05.WAV") {
    t.sweep(0, 400, 1200, 300, 0.3, Wave::Square);
  } else if (name == "RECON10.wav") {
    t.note(0, 10, 1000, 0.5, Wave::Noise, 1, 5);
    t.note(5, 40, 1000, 0.35, Wave::Sine, 2, 20);
    t.note(90, 10, 1000, 0.5, Wave::Noise, 1, 5);
    t.note(95, 40, 1250, 0.35, Wave::Sine, 2, 20);
    t.extendTo(200);
  } else if (name == "RECONMOD.wav") {
    t.note(0, 80, semitone(15), 0.35, Wave::Sine, 3, 30);
    t.note(80, 80, semitone(19), 0.35, Wave::Sine, 3, 30);
    t.note(160, 90, semitone(22), 0.35, Wave::Sine, 3, 50);
  } else if (name == "CHIRP.WAV") {
    t.sweep(0, 120, 1500, 3500, 0.35, Wave::Sine);
  } else if (name == "RIGHT01.WAV") {
    t.note(0, 150, semitone(7), 0.35, Wave::Sine, 3, 60);
    t.note(0, 150, semitone(7), 0.12, Wave::Triangle, 3, 60);
    t.note(150, 350, semitone(12), 0.35, Wave::Sine, 3, 250);
    t.note(150, 350, semitone(12), 0.12, Wave::Triangle, 3, 250);
  } else if (name == "WRONG01.WAV") {
    t.note(0, 450, 110, 0.3, Wave::Saw, 5, 80);
    t.note(0, 450, 116, 0.3, Wave::Saw, 5, 80);
    t.extendTo(500);
  } else if (name == "music01.WAV") {
    return music01();
  } else if (name == "MUSIC.WAV") {
    return exitMusic();
  } else if (name == "ANTHEM1.WAV") {
    return anthem();
  }
  return t.render();
}

}  // namespace demogen
