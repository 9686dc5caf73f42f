// What the sequences of the vocabulary page share: the item on show (its texts, picture and More availability),
// its word recording, the guards of the page's buttons and the disc files an item names.
#pragma once

#include <string>

#include "platform/core/event_loop.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"
#include "shell/categories.h"

namespace talvore {

class MAIN;

namespace vocabulary {

// The recordings folder of the disc, the same for every category.
inline constexpr char kRecordings[] = "/Volumes/Untitled/WAV/";
// What line 10 of an item says when the item has no second recording.
inline constexpr char kNoSecondRecording[] = "M005T.WAV";

// The lines of an item's record, counted from its offset `i`.
enum ItemLine : int {
  kEnglish = 3,
  kMorvane = 4,
  kTutorVideo = 5,
  kPicture = 6,
  kRecording = 9,
  kSecondRecording = 10,
};

// Line `i` + `line` of the category's data file, with `i` as it is now.
std::string itemLine(class MAIN& w, const CategoryEntry& c, ItemLine line);

// The picture or sound that a line of the data file names, in its folder of the disc; nil for a name that is not
// one path component (empty, "..", with a '/' or a control character) or a file that does not open.
pf::PicturePtr openItemPicture(const CategoryEntry& c, const std::string& name);
pf::SoundPtr openRecording(const std::string& name);

// Whether line 10 names no second recording. Letters match without regard to case, as the disc's file names do.
bool isNoSecondRecording(const std::string& line);

// The item picture drawn again into cnvHolImg, stretched over its whole size whatever the picture's own size.
// A picture that does not open leaves cnvHolImg as it is.
void drawItemPicture(class MAIN& w, const CategoryEntry& c);

// The page entry sets the category's name and leaves the More button's picture alone; a step to another item
// leaves the name and takes a lit More button's picture away.
enum class ShowVariant { Entry, Step };

// Puts the item at `i` of the category `cat` on the page. Does nothing for a `cat` outside 1 to 8.
void showItem(class MAIN& w, ShowVariant variant);
// Plays the item's recording at volume 50, waits for its end, then shows the pointer. Does nothing for a `cat`
// outside 1 to 8; a recording that does not open is neither played nor waited for.
void playWordRecording(pf::Thread& me, class MAIN& w);

// The More button counts as lit only while it shows the one shared `more1` picture (the `cover` picture of an
// item without a second recording does not count).
bool moreLit(class MAIN& w);
// Takes a lit More button's picture away; any other picture stays.
void unlightMore(class MAIN& w);

// The guard of the item buttons (Next, Previous, Illustration, Tutor, More): none of the five item threads runs,
// and the page is not being left.
bool itemButtonsIdle(class MAIN& w);
// Whether none of the five item threads runs.
bool itemThreadsIdle(class MAIN& w);

}  // namespace vocabulary
}  // namespace talvore
