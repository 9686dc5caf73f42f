// The question builder: every question of a drill is drawn at random and put up by one run of ThrDrill1In.
//
// Kind 1 (drill 1 page): a Morvane prompt and four English cards. Kind 2 (drill 1 page): an English prompt and four
// cards that each hold a recording, committed with the choose button. Kind 3 (drill 2 page): a recording is played
// and four English cards answer it.
#include <array>
#include <utility>
#include <vector>

#include "drill/drill.h"
#include "platform/core/random.h"
#include "shell/categories.h"
#include "shell/cues.h"
#include "shell/main_window.h"

namespace talvore {

namespace {

const std::string kCr = "\r";

// One entry per item of the category, in item order: the line of the item's record that the kind works from
// (the English text for kinds 1 and 3, the recording for kind 2). It is put into a random order: from the last
// entry down to the second, each is swapped with an entry drawn at or before it.
std::vector<int> shuffledItemLines(int items, int kind) {
  std::vector<int> lines(static_cast<size_t>(items));
  for (int k = 0; k < items; ++k) lines[size_t(k)] = 12 * k + (kind == 2 ? 9 : 3);
  for (int k = items - 1; k >= 1; --k) std::swap(lines[size_t(k)], lines[size_t(pf::Random::get().InRange(0, k))]);
  return lines;
}

// The help text shows until the mouse moves over the window, for at least 100 ms and at most 2 s.
void mouseMovePause(class MAIN& w, pf::Thread& me) {
  w.MouseMosso = 0;
  while (w.MouseMosso < 20) {
    me.Sleep(100);
    w.MouseMosso = w.MouseMosso + 1;
    pf::yieldThread();
  }
}

}  // namespace

void MAIN::ThrDrill1In_Run(pf::Thread& me) {
  pf::Random& random = pf::Random::get();
  const std::string folder = loadimagepath();
  const std::string data = loaddatpath();
  const int kind = random.InRange(1, 3);
  PagePanel1().Value(kind == 3 ? 7 : 5);

  // Without a chosen category there is nothing to ask: the page stays as it is, and its bar still leaves.
  const CategoryEntry* category = talvore::category(cat);
  if (!category) {
    showPointer();
    return;
  }

  if (kind == 1) loadDrill1(folder, me);
  if (kind == 2) loadDrill1a(folder, me);
  if (kind == 3) loadDrill2(folder, me);

  const int right = random.InRange(0, 3);
  const std::vector<int> items = shuffledItemLines(category->items, kind);
  const std::array<int, 4> L{items[0], items[1], items[2], items[3]};
  const int R = L[size_t(right)];
  auto line = [&](int n) { return loadItem(data, n); };

  if (kind == 1) {
    lab("TxtQ1").Text(kCr + kCr + line(L[0]));
    lab("TxtQ2").Text(kCr + kCr + line(L[1]));
    lab("TxtQ3").Text(kCr + kCr + line(L[2]));
    lab("TxtQ4").Text(kCr + kCr + line(L[3]));
    wsq1 = line(L[0] + 8);
    wsq2 = line(L[1] + 8);
    wsq3 = line(L[2] + 8);
    wsq4 = line(L[3] + 8);
    answer = kCr + kCr + line(R);
  } else if (kind == 2) {
    varQ1 = line(L[0]);
    varQ2 = line(L[1]);
    varQ3 = line(L[2]);
    varQ4 = line(L[3]);
    wsq1 = line(L[0] + 3);
    wsq2 = line(L[1] + 3);
    wsq3 = line(L[2] + 3);
    wsq4 = line(L[3] + 3);
    rsq1 = kCr + line(L[0] - 6);
    rsq2 = kCr + line(L[1] - 6);
    rsq3 = kCr + line(L[2] - 6);
    rsq4 = kCr + line(L[3] - 6);
  } else {
    lab("TxtQ6").Text(kCr + line(L[0]));
    lab("TxtQ7").Text(kCr + line(L[1]));
    lab("TxtQ8").Text(kCr + line(L[2]));
    lab("TxtQ9").Text(kCr + line(L[3]));
    varQ1 = line(L[0] + 6);
    varQ2 = line(L[1] + 6);
    varQ3 = line(L[2] + 6);
    varQ4 = line(L[3] + 6);
    wsq1 = line(L[0] + 8);
    wsq2 = line(L[1] + 8);
    wsq3 = line(L[2] + 8);
    wsq4 = line(L[3] + 8);
    answer = line(R + 6);
  }

  pf::StaticText& help = kind == 3 ? lab("TxtQ10") : lab("TxtQ5");
  help.TextSize(13);
  if (kind == 1) help.Text(kCr + loadtxtfiles("D03HLP.TXT"));
  if (kind == 2) help.Text(kCr + loadtxtfiles("D06HLP.TXT"));
  if (kind == 3) help.Text(loadtxtfiles("D08HLP.TXT"));

  mouseMovePause(*this, me);

  if (kind == 3) {
    lab("TxtQ10").Text("");
    if (pf::SoundPtr question = drill::openRecording(answer)) {
      question->Volume(50);
      drill::playAndWait(me, question);
    }
  } else {
    lab("TxtQ5").TextSize(16);
    lab("TxtQ5").Text(kCr + (kind == 1 ? line(R + 1) : line(R - 6)));
  }
  showPointer();
}

}  // namespace talvore
