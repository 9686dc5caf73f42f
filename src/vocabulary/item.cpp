// The item on show and its word recording, shared by the page entry and the Next and Previous sequences.
#include "vocabulary/item.h"

#include <string_view>

#include "platform/files/folder_item.h"
#include "shell/cues.h"
#include "shell/main_window.h"
#include "shell/media.h"

namespace talvore::vocabulary {

namespace {

bool idle(pf::Thread& t) { return t.State() == pf::Thread::kNotRunning; }

bool equalsIgnoringCase(const std::string& a, const char* b) {
  const std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; };
    if (lower(a[k]) != lower(bv[k])) return false;
  }
  return true;
}

}  // namespace

std::string itemLine(class MAIN& w, const CategoryEntry& c, ItemLine line) {
  return w.loadItem(std::string(c.dataFile), w.i + line);
}

pf::PicturePtr openItemPicture(const CategoryEntry& c, const std::string& name) {
  pf::FolderItemPtr file = pf::GetDataItem(std::string(c.pictureFolder), name);
  return file ? file->OpenAsPicture() : nullptr;
}

pf::SoundPtr openRecording(const std::string& name) {
  pf::FolderItemPtr file = pf::GetDataItem(kRecordings, name);
  return file ? file->OpenAsSound() : nullptr;
}

bool isNoSecondRecording(const std::string& line) { return equalsIgnoringCase(line, kNoSecondRecording); }

// The picture is stretched to the full size of cnvHolImg, whatever its own proportions. If the
// picture cannot be opened or the fitted copy cannot be made, the canvas keeps the backdrop it
// had.
void drawItemPicture(class MAIN& w, const CategoryEntry& c) {
  pf::PicturePtr item = openItemPicture(c, itemLine(w, c, kPicture));
  if (!item) return;
  pf::Canvas& area = w.cnv("cnvHolImg");
  pf::PicturePtr fitted = pf::NewPicture(area.Width(), area.Height(), pf::ScreenDepth());
  if (!fitted) return;
  fitted->graphics().DrawPicture(item, 0, 0, fitted->Width(), fitted->Height(), 0, 0, item->Width(), item->Height());
  area.Backdrop(fitted);
}

// Nothing on the page changes when cat names no category. When the item has a second recording,
// only the Step variant clears btnmore's backdrop; Entry leaves whatever it already shows.
void showItem(class MAIN& w, ShowVariant variant) {
  const CategoryEntry* c = category(w.cat);
  if (!c) return;
  w.lab("LabMorvane").Text(itemLine(w, *c, kMorvane));
  w.lab("LabEng").Text(itemLine(w, *c, kEnglish));
  if (variant == ShowVariant::Entry) w.lab("LabCat").Text(std::string(c->displayName));
  drawItemPicture(w, *c);
  pf::Canvas& more = w.cnv("btnmore");
  // The comparison with the no-second-recording marker ignores letter case, so "Ab" and "aB" count
  // as equal.
  if (isNoSecondRecording(itemLine(w, *c, kSecondRecording))) {
    more.Backdrop(media::cover());
    more.Enabled(false);
  } else {
    if (variant == ShowVariant::Step) more.Backdrop(nullptr);
    more.Enabled(true);
  }
}

// The pointer is shown again even when the recording could not be opened, so the page never stays
// without it.
void playWordRecording(pf::Thread& me, class MAIN& w) {
  const CategoryEntry* c = category(w.cat);
  if (!c) return;
  if (pf::SoundPtr word = openRecording(itemLine(w, *c, kRecording))) {
    word->Volume(50);
    word->Play();
    waitSound(me, word);
  }
  showPointer();
}

// The check compares picture objects rather than pixels. It holds because the catalogue returns
// the same object while the canvas still shows it. An empty backdrop never counts as lit.
bool moreLit(class MAIN& w) {
  const pf::PicturePtr& shown = w.cnv("btnmore").Backdrop();
  return shown && shown == media::more1();
}

void unlightMore(class MAIN& w) {
  if (moreLit(w)) w.cnv("btnmore").Backdrop(nullptr);
}

bool itemThreadsIdle(class MAIN& w) {
  return idle(w.thr("ThrHolNext")) && idle(w.thr("ThrHolPrev")) && idle(w.thr("ThrHolMore")) &&
         idle(w.thr("ThrHolTutor")) && idle(w.thr("ThrHolIllu"));
}

// While the page is being left, an item thread would step `i` after it was set back to the first item, or start
// a movie whose end would cut another page's video wait short.
bool itemButtonsIdle(class MAIN& w) { return itemThreadsIdle(w) && idle(w.thr("ThrHolOut")); }

}  // namespace talvore::vocabulary
