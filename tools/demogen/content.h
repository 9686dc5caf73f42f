// What the demo course teaches: the categories with their words and phrases in Morvane and English, the sounds
// of the pronunciation page, the drill help texts and the credits. The Morvane language is made up for this
// course; its spelling is phonemic (see morvanePhonemes in speech.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "image.h"

namespace demogen {

struct Item {
  const char* english;
  const char* morvane;
};

struct Category {
  int cat;                 // 1..8
  const char* name;        // shown on the vocabulary page
  const char* stem;        // data file and picture folder
  const char* prefix;      // of the item files' names: "U" + "001" + ...
  Rgb colour;              // the category's colour in every picture
  std::vector<Item> items;
};

const std::array<Category, 8>& categories();

// The recording that stands for "no second recording" on line 10 of a record.
inline constexpr const char* kNoSecondRecording = "M005T.WAV";

// The file names of item k (0-based) of a category, as its record names them.
struct ItemFiles {
  std::string tutorVideo;       // line 5, in AVI
  std::string picture;          // line 6, in the category's picture folder
  std::string recording;        // line 9, in WAV
  std::string secondRecording;  // line 10, in WAV, or kNoSecondRecording
  std::string wrongCard;        // line 11: after a wrong answer in question kinds 1 and 3
  std::string wrongChoice;      // line 12: after a wrong answer in question kind 2
};
ItemFiles itemFiles(const Category& c, int k);
bool hasSecondRecording(int k);

// The 12 lines of item k's record (lines i+1 to i+12).
std::array<std::string, 12> itemRecord(const Category& c, int k);

// One sound of the pronunciation page, button btnP01 to btnP34 in order.
struct SoundEntry {
  const char* label;        // the Morvane letter or letters, as the page shows them
  const char* spoken;       // how the recording says the sound (Morvane spelling)
  const char* example;      // a Morvane word with the sound
  const char* exampleMeaning;
  const char* hint;         // how to make the sound, in English
};
const std::array<SoundEntry, 34>& sounds();

// The file names of sound button n (1..34).
struct SoundFiles {
  std::string recording, secondRecording, text, video;
};
SoundFiles soundFiles(int n);

// The two example videos that belong to no item: the sounds "au" and "eu".
struct ExtraVideo {
  const char* file;
  const char* morvane;
  const char* english;
  int sound;  // 1..34
};
const std::array<ExtraVideo, 2>& extraVideos();

// The drill help texts: file name and two lines.
struct HelpText {
  const char* file;
  const char* line1;
  const char* line2;
};
const std::array<HelpText, 3>& helpTexts();

// The credits slides in the order shown.
struct Slide {
  const char* file;
  const char* title;
  const char* body;
};
const std::array<Slide, 13>& slides();

// The score page's result videos: the tutor videos it borrows, with the scores they stand for.
struct ResultVideo {
  const char* file;
  const char* scores;
};
const std::array<ResultVideo, 4>& resultVideos();

}  // namespace demogen
