/*
 * Holds the course's fixed data and derives the file names that go with it. Each table is a
 * function-local static, built on the first call and returned by reference, so every caller shares
 * one copy. itemFiles turns a category's prefix and a 0-based item index into the names of that
 * item's files. itemRecord lays those names out with the item's words as the twelve lines of its
 * record, and soundFiles derives the files of a pronunciation button from its number.
 */
#include "content.h"

#include <cstdio>

namespace demogen {

namespace {

// Zero-pads n to three digits between prefix and suffix: ("U", 1, ".AVI") gives "U001.AVI" and
// ("CU", 12, "T.WAV") gives "CU012T.WAV". A number over 999 prints more digits, and snprintf cuts
// any result past 31 characters.
std::string numbered(const char* prefix, int n, const char* suffix) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d%s", prefix, n, suffix);
  return buf;
}

}  // namespace

// Entries are in cat order, so categories()[cat - 1] is category cat. The item counts are 12, 12,
// 11, 11, 10, 15, 14 and 13, which come to the 98 that one credits slide states.
const std::array<Category, 8>& categories() {
  static const std::array<Category, 8> kCategories{{
      {1, "Phrases", "USEFUL", "U", Rgb{24, 120, 128},
       {{"Hello", "Selvanu"},
        {"Goodbye", "Garo vesti"},
        {"Thank you", "Shangu telim"},
        {"Well done!", "Khavira!"},
        {"Please", "Mirenu"},
        {"Yes", "Emba"},
        {"No", "Vurra"},
        {"How are you?", "Fenu tal orve?"},
        {"I do not understand", "Ema vurra seliko"},
        {"Where is the river?", "Hesta lune ormai?"},
        {"My name is Talvo", "Ema velsu Talvo"},
        {"Good night", "Renuva sorte"}}},
      {2, "Myths", "MYTHS", "M", Rgb{104, 64, 150},
       {{"The sky serpent", "Kelvaru onsa"},
        {"The first fire", "Ulvan pesir"},
        {"The moon weaver", "Sirna toveli"},
        {"The stone giant", "Dorgu bal"},
        {"The river mother", "Ormai venna"},
        {"The storm hound", "Tavrin hosk"},
        {"The silver tree", "Alvi semmor"},
        {"The lost city", "Pelun vasti"},
        {"The sleeping king", "Nurel ordavi"},
        {"The hollow mountain", "Gomber ulsi"},
        {"The star road", "Virra fenos"},
        {"The bone flute", "Meikul osta"}}},
      {3, "Cursing", "CURSING", "CU", Rgb{150, 78, 40},
       {{"Mud for brains", "Gulda sem"},
        {"May your boots leak", "Vesra tumbel"},
        {"Not bad, for a turnip", "Pasku dervi"},
        {"You smell of fish", "Fosk ulbar"},
        {"Clumsy ox", "Nunga bor"},
        {"Rotten cabbage", "Kurbel fasso"},
        {"Noisy goose", "Hakka voril"},
        {"Lazy snail", "Lumbo sirk"},
        {"You fight like a sheep", "Tolbu sarni vek"},
        {"May your soup go cold", "Selbru kasta vul"},
        {"Almost clever", "Ambri tesko"}}},
      {4, "Hol", "BATTLE", "B", Rgb{150, 32, 44},
       {{"Battle", "Hol"},
        {"Attack!", "Bovra!"},
        {"Shield wall", "Talyo verd"},
        {"Hold the line!", "Tuiro sarat!"},
        {"Retreat!", "Orrumi!"},
        {"Victory", "Zelvar"},
        {"Surrender", "Kelmu fasi"},
        {"Enemy ahead", "Vorgi annet"},
        {"Battle cry", "Hol ravi"},
        {"Warrior", "Tesmar"},
        {"Ambush", "Silvok"}}},
      {5, "Commands", "COMMAND", "C", Rgb{36, 80, 160},
       {{"Come here", "Tumo sel"},
        {"Stop!", "Hask!"},
        {"Listen", "Ormeli"},
        {"Look", "Vesko"},
        {"Sit down", "Nabu ter"},
        {"Stand up", "Ralti"},
        {"Follow me", "Dava ema"},
        {"Be quiet", "Sulmi"},
        {"Hurry!", "Fessa!"},
        {"Wait", "Brelo"}}},
      {6, "Food", "FOOD", "FD", Rgb{60, 130, 50},
       {{"Bread", "Pamu"},
        {"Water", "Telva"},
        {"Meat", "Korno"},
        {"Fish", "Silbu"},
        {"Apple", "Yelsa"},
        {"Cheese", "Dumra"},
        {"Soup", "Kasta"},
        {"Honey", "Mevi"},
        {"Salt", "Sarku"},
        {"Milk", "Nuvel"},
        {"Egg", "Obru"},
        {"Berries", "Rimbeli"},
        {"Wine", "Harveli"},
        {"Roast bird", "Tumbri fal"},
        {"Porridge", "Wolmas"}}},
      {7, "Weapons", "WEAPON", "W", Rgb{80, 92, 108},
       {{"Sword", "Kelvet"},
        {"Spear", "Torsu"},
        {"Bow", "Ambel"},
        {"Arrow", "Siffa"},
        {"Axe", "Durgo"},
        {"Dagger", "Nivra"},
        {"Shield", "Talyo"},
        {"Helmet", "Kormi"},
        {"Hammer", "Gurbu"},
        {"Sling", "Selsa"},
        {"Club", "Bolda"},
        {"Armour", "Vordel"},
        {"Staff", "Revko"},
        {"Crossbow", "Ambel pesk"}}},
      {8, "Rituals", "RITUAL", "R", Rgb{150, 116, 24},
       {{"Wedding", "Venlora"},
        {"Funeral", "Sorvalim"},
        {"Harvest feast", "Garnu fessel"},
        {"Naming day", "Velsu dori"},
        {"Oath", "Chaimor"},
        {"Blessing", "Omvela"},
        {"Dance of spring", "Tessari vun"},
        {"Offering", "Darnu"},
        {"Prayer", "Soi-ena"},
        {"Fasting", "Kasta vurra"},
        {"Coming of age", "Tolven ari"},
        {"Welcome of guests", "Selvanu mirel"},
        {"Lighting of lamps", "Loumi faren"}}},
  }};
  return kCategories;
}

// Items 2, 5, 8, ... (counted from 1) have no second recording, so every category has items of both kinds;
// "M005T.WAV", the marker of none, is then also the name that Myths item 5 would have had.
bool hasSecondRecording(int k) { return (k + 1) % 3 != 2; }

ItemFiles itemFiles(const Category& c, int k) {
  // Every file name uses the 1-based number. Item k = 0 of Food gives FD001.AVI, FD001.BMP,
  // FD001.WAV, FD001T.WAV, FD001A.WAV and FD001B.WAV.
  const int n = k + 1;
  ItemFiles f;
  f.tutorVideo = numbered(c.prefix, n, ".AVI");
  f.picture = numbered(c.prefix, n, ".BMP");
  f.recording = numbered(c.prefix, n, ".WAV");
  f.secondRecording = hasSecondRecording(k) ? numbered(c.prefix, n, "T.WAV") : kNoSecondRecording;
  f.wrongCard = numbered(c.prefix, n, "A.WAV");
  f.wrongChoice = numbered(c.prefix, n, "B.WAV");
  return f;
}

std::array<std::string, 12> itemRecord(const Category& c, int k) {
  const ItemFiles f = itemFiles(c, k);
  const Item& item = c.items[size_t(k)];
  return {numbered(c.prefix, k + 1, ""),
          std::string(c.name) + " " + std::to_string(k + 1) + " of " + std::to_string(c.items.size()),
          item.english,
          item.morvane,
          f.tutorVideo,
          f.picture,
          "Stand-in record of the demo content",
          std::string("Category ") + c.stem,
          f.recording,
          f.secondRecording,
          f.wrongCard,
          f.wrongChoice};
}

// Entry n - 1 belongs to button btnPnn, and labelOf reads its label from here. Most example words
// come from the categories. Taumel and Neusa appear in none, which is why extraVideos lists videos
// for them.
const std::array<SoundEntry, 34>& sounds() {
  static const std::array<SoundEntry, 34> kSounds{{
      {"b", "ba", "Bovra!", "Attack!", "as b in bed"},
      {"ch", "cha", "Chaimor", "Oath", "as ch in church"},
      {"d", "da", "Dava ema", "Follow me", "as d in day"},
      {"g", "ga", "Garo vesti", "Goodbye", "always hard, as in go"},
      {"h", "ha", "Hol", "Battle", "breathed, as h in hat"},
      {"z", "za", "Zelvar", "Victory", "as z in zoo"},
      {"i", "i", "Velsu dori", "Naming day", "as ee in see"},
      {"m", "ma", "Meikul osta", "The bone flute", "as m in moon"},
      {"n", "na", "Nunga bor", "Clumsy ox", "as n in net"},
      {"ng", "anga", "Shangu telim", "Thank you", "as ng in sing"},
      {"p", "pa", "Ambel pesk", "Crossbow", "as p in pen"},
      {"k", "ka", "Kelvaru onsa", "The sky serpent", "as k in kite"},
      {"kh", "kha", "Khavira!", "Well done!", "rough, far back in the throat"},
      {"r", "ra", "Renuva sorte", "Good night", "a light tap of the tongue"},
      {"s", "sa", "Selsa", "Sling", "hissed, as s in sun"},
      {"t", "ta", "Telva", "Water", "as t in top"},
      {"sh", "sha", "Shangu telim", "Thank you", "as sh in ship"},
      {"v", "va", "Vesra tumbel", "May your boots leak", "as v in van"},
      {"w", "wa", "Wolmas", "Porridge", "as w in wet"},
      {"y", "ya", "Yelsa", "Apple", "as y in yes"},
      {"a", "a", "Dava ema", "Follow me", "open, as a in father"},
      {"e", "e", "Vesra tumbel", "May your boots leak", "as e in bed"},
      {"l", "la", "Hesta lune ormai?", "Where is the river?", "as l in lip"},
      {"o", "o", "Hol", "Battle", "as o in more"},
      {"u", "u", "Gurbu", "Hammer", "as oo in moon"},
      {"au", "au", "Taumel", "Drum", "as ow in cow"},
      {"ai", "ai", "Chaimor", "Oath", "as i in ride"},
      {"eu", "eu", "Neusa", "Snow", "e then u, in one breath"},
      {"ei", "ei", "Meikul osta", "The bone flute", "as ay in day"},
      {"ou", "ou", "Loumi faren", "Lighting of lamps", "as o in go"},
      {"ly", "lya", "Talyo verd", "Shield wall", "as lli in million"},
      {"oi", "oi", "Soi-ena", "Prayer", "as oy in boy"},
      {"ui", "ui", "Tuiro sarat!", "Hold the line!", "oo then ee, in one breath"},
      {"-", "a-a", "Soi-ena", "Prayer", "a short break between vowels"},
  }};
  return kSounds;
}

// n runs from 1 to 34. Buttons 1..33 share one pattern: n = 7 gives P07.WAV, P007T.WAV and
// P07.TXT. Button 34 gets P34.WAV, with APOST.WAV and P32.TXT as its second recording and text.
SoundFiles soundFiles(int n) {
  // Indexed by n - 1, most entries are the tutor video of the item that the sound's example word
  // comes from. Sound 1's "Bovra!" is item 2 of the category with prefix B, so it gets B002.AVI.
  // Sounds 26 and 28 use 105.AVI and 106.AVI, the files extraVideos gives for them.
  static constexpr const char* kVideos[34] = {
      "B002.AVI", "R005.AVI", "C007.AVI", "U002.AVI", "B001.AVI", "B006.AVI", "R004.AVI", "M012.AVI", "CU005.AVI",
      "U003.AVI", "W014.AVI", "M001.AVI", "U004.AVI", "U012.AVI", "W010.AVI", "FD002.AVI", "U003.AVI", "CU002.AVI",
      "FD015.AVI", "FD005.AVI", "C007.AVI", "CU002.AVI", "U010.AVI", "B001.AVI", "W009.AVI", "105.AVI", "R005.AVI",
      "106.AVI", "M012.AVI", "R013.AVI", "B003.AVI", "R009.AVI", "B004.AVI", "R009.AVI"};
  char buf[32];
  SoundFiles f;
  std::snprintf(buf, sizeof buf, "P%02d.WAV", n);
  f.recording = buf;
  if (n <= 33) {
    std::snprintf(buf, sizeof buf, "P%03dT.WAV", n);
    f.secondRecording = buf;
    std::snprintf(buf, sizeof buf, "P%02d.TXT", n);
    f.text = buf;
  } else {
    f.secondRecording = "APOST.WAV";
    f.text = "P32.TXT";
  }
  // For n in 1..34 the modulo leaves the index at n - 1.
  f.video = kVideos[(n - 1) % 34];
  return f;
}

// The sound field refers back into sounds(): 26 is the "au" entry and 28 the "eu" entry, whose
// example words belong to no category.
const std::array<ExtraVideo, 2>& extraVideos() {
  static const std::array<ExtraVideo, 2> kExtra{{
      {"105.AVI", "Taumel", "Drum", 26},
      {"106.AVI", "Neusa", "Snow", 28},
  }};
  return kExtra;
}

// Each help file holds two lines, and the table keeps them in file order.
const std::array<HelpText, 3>& helpTexts() {
  static const std::array<HelpText, 3> kHelp{{
      {"D03HLP.TXT", "Read the Morvane words below,", "then click their meaning."},
      {"D06HLP.TXT", "Click the cards to hear them,", "then click Choose."},
      {"D08HLP.TXT", "Listen to the Morvane words,", "then click their meaning."},
  }};
  return kHelp;
}

// Slides are shown in array order, so the VLD_CRDT.BMP thank-you slide comes twelfth, just before
// the closing QZV_8.BMP.
const std::array<Slide, 13>& slides() {
  static const std::array<Slide, 13> kSlides{{
      {"QZV_1.BMP", "Morvane Talvore", "A course in the Morvane language\nStand-in demo content"},
      {"QZV_2.BMP", "About this demo", "Every picture, sound and video\nwas made by the build's own generator"},
      {"QZV_3.BMP", "The Morvane language", "Its words were invented for this course\nand belong to no real people"},
      {"QZV_4.BMP", "Pictures", "Drawn by talvore-demogen\nLettering in the Liberation fonts"},
      {"QZV_5.BMP", "Voices", "Spoken by the espeak-ng synthesiser\n(tones stand in where it is missing)"},
      {"QZV_6.BMP", "Music", "Square and sine melodies\ncomposed note by note in code"},
      {"QZV_7.BMP", "Videos", "MPEG-4 pictures in AVI files\nencoded with FFmpeg"},
      {"KEVO_01.BMP", "Categories", "Phrases - Myths - Cursing - Hol"},
      {"KEVO_02.BMP", "More categories", "Commands - Food - Weapons - Rituals"},
      {"KEVO_03.BMP", "Words and sounds", "98 words and phrases\n34 sounds of Morvane"},
      {"KEVO_04.BMP", "Drills", "Three kinds of question\nEleven questions a drill"},
      {"VLD_CRDT.BMP", "Thank you", "Shangu telim!\nfor learning Morvane"},
      {"QZV_8.BMP", "Garo vesti", "Goodbye - back to the main menu"},
  }};
  return kSlides;
}

// The bands run from lowest score to highest, and each borrows a tutor video by file name.
// CU009.AVI is Cursing item 9, and U004.AVI is Phrases item 4, "Well done!", used for a full 11.
const std::array<ResultVideo, 4>& resultVideos() {
  static const std::array<ResultVideo, 4> kResults{{
      {"CU009.AVI", "0 or 1 right"},
      {"CU003.AVI", "2 to 5 right"},
      {"CU011.AVI", "6 to 10 right"},
      {"U004.AVI", "11 right"},
  }};
  return kResults;
}

}  // namespace demogen
