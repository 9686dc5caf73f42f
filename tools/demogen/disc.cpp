// The content disc: data files, text files, pictures, recordings and videos.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <map>
#include <memory>
#include <thread>

#include "content.h"
#include "drill/pieces.h"
#include "cues.h"
#include "generate.h"
#include "movie.h"

namespace demogen {

namespace {

// Every line of the data and text files ends in this CR LF pair, the last line included.
const std::string kCrLf = "\r\n";

// Routes each disc file through `out.write`. It counts failed writes instead of stopping, so one
// bad file never ends the run. `bmp` and `wav` encode first and then go through `text`, so every
// kind of file adds to `failures`, which `writeDisc` returns.
struct Files {
  // Held by reference, so the Tree must outlive this Files value.
  const Tree& out;
  int failures = 0;
  void text(const std::string& name, const std::string& bytes) {
    if (!out.write(name, bytes)) ++failures;
  }
  void bmp(const std::string& name, const Image& img) { text(name, encodeBmp(img)); }
  void wav(const std::string& name, const Pcm& pcm) { text(name, encodeWav(pcm)); }
};

// --- Drill pictures --------------------------------------------------------------------------------------------

// Where the drill cuts its pieces out of the category's drill pictures, and where the highlight sheets keep the
// lit forms: the drill's own table. A piece lies in its drill picture exactly where its picture area stands on
// the page.
struct Piece {
  // One character for named pieces (the area's last letter) or "card n" for cards; drawn in the
  // piece's corner.
  std::string caption;
  // The rectangle in page coordinates, which is also where the piece lies in its drill picture.
  Rect r;
};
// Copies the drill table's cut field by field into this file's Rect.
constexpr Rect rectOf(talvore::drill::Cut c) { return Rect{c.x, c.y, c.w, c.h}; }
// The piece of the drill's table that shows on `area`, captioned with the area's last letter.
Piece piece(const auto& table, std::string_view area) {
  // Searches the table in order for the area name. For "cnvDrill2f" the caption is "f". `area`
  // must not be empty, because `back()` reads its last character. The constants below call this at
  // namespace scope, so a name missing from the table aborts the program at start-up, before any
  // file is written.
  for (const talvore::drill::Piece& p : table) {
    if (p.area.name() == area) return Piece{std::string(1, area.back()), rectOf(p.cut)};
  }
  std::fprintf(stderr, "demogen: no drill piece on %s\n", std::string(area).c_str());
  std::abort();
}

namespace drill = talvore::drill;
// The cards are taken from the first four entries of the table by position rather than by name,
// and are captioned "card 1" to "card 4" in table order.
const std::array<Piece, 4> kDrill1Cards{{{"card 1", rectOf(drill::kDrill1Pieces[0].cut)},
                                         {"card 2", rectOf(drill::kDrill1Pieces[1].cut)},
                                         {"card 3", rectOf(drill::kDrill1Pieces[2].cut)},
                                         {"card 4", rectOf(drill::kDrill1Pieces[3].cut)}}};
// These pieces are found by name. Only the rectangle of Choose is kept, because Choose is drawn as
// a button and not as a captioned region.
const Piece kDrill1Bar = piece(drill::kDrill1Pieces, "cnvDrill1a");
const Piece kDrill1Left = piece(drill::kDrill1Pieces, "cnvDrill1f");
const Piece kDrill1Right = piece(drill::kDrill1Pieces, "cnvDrill1g");
const Rect kChoose = piece(drill::kDrill1Pieces, "cnvDrill1Choose").r;
// Where the lit forms stand on the highlight sheet; these positions differ from where the pieces
// stand on the page.
const std::array<Rect, 4> kLitCards{{rectOf(drill::kLitCards[0]), rectOf(drill::kLitCards[1]),
                                     rectOf(drill::kLitCards[2]), rectOf(drill::kLitCards[3])}};
const Rect kLitChoose = rectOf(drill::kLitChoose);
const Rect kLitBarWords = rectOf(drill::kLitBarWords);
const Rect kLitBarPronunciation = rectOf(drill::kLitBarPronunciation);
// The bar as it stands on the page, as large as its lit cut-out.
const Rect kDrillBar{28, 28, kLitBarWords.w, kLitBarWords.h};

// The fourth card is piece "e"; piece "d" is the Repeat area just below.
const std::array<Piece, 4> kDrill2Cards{{{"card 1", piece(drill::kDrill2Pieces, "cnvDrill2a").r},
                                         {"card 2", piece(drill::kDrill2Pieces, "cnvDrill2b").r},
                                         {"card 3", piece(drill::kDrill2Pieces, "cnvDrill2c").r},
                                         {"card 4", piece(drill::kDrill2Pieces, "cnvDrill2e").r}}};
const Piece kDrill2Repeat = piece(drill::kDrill2Pieces, "cnvDrill2d");
// The six side pieces are captioned f, g, i, l, m and n, their area names' last letters.
const std::array<Piece, 6> kDrill2Sides{{piece(drill::kDrill2Pieces, "cnvDrill2f"),
                                         piece(drill::kDrill2Pieces, "cnvDrill2g"),
                                         piece(drill::kDrill2Pieces, "cnvDrill2i"),
                                         piece(drill::kDrill2Pieces, "cnvDrill2l"),
                                         piece(drill::kDrill2Pieces, "cnvDrill2m"),
                                         piece(drill::kDrill2Pieces, "cnvDrill2n")}};
// The Repeat button as drawn on the kind 3 drill page; its lit form goes to `kLitRepeat` on the
// sheet.
const Rect kRepeatButton{269, 276, 103, 19};
const Rect kLitRepeat = rectOf(drill::kLitRepeat);

// The parts of the score page (page 6) that `scoreSheet` crops out of its lit variants.
const Rect kScoreBar{27, 28, 595, 74};
const Rect kLitScoreWords = rectOf(drill::kLitScoreWords);
const Rect kLitScorePronunciation = rectOf(drill::kLitScorePronunciation);
const Rect kScoreCat{277, 418, 85, 12};
const Rect kLitScoreCat = rectOf(drill::kLitScoreCat);

// Returns the bounding box of two rectangles. For example, {0,0,10,10} and {20,5,5,5} give
// {0,0,25,10}.
Rect unite(const Rect& a, const Rect& b) {
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return Rect{x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// A piece of a drill picture: its own colour, a bright edge on its exact rectangle (so that a piece cut from the
// wrong place shows a misplaced edge) and a caption in a corner.
void region(Artist& a, Image& img, const Rect& r, double hue, const std::string& caption, bool lit) {
  // Lit pieces use a much brighter gradient (value 0.95 to 0.75, against 0.42 to 0.28) so that lit
  // and unlit forms can be told apart.
  img.verticalGradient(r, hsv(hue, 0.55, lit ? 0.95 : 0.42), hsv(hue, 0.65, lit ? 0.75 : 0.28));
  // A lit piece gets a 2-pixel frame in the lit colour; an unlit piece gets a 1-pixel frame in its
  // own hue.
  img.frame(r, lit ? palette::kLit : hsv(hue, 0.5, 1.0), lit ? 2 : 1);
  // The caption is inset 3 pixels and is at most 12 pixels tall, so it stays inside small pieces.
  if (!caption.empty())
    a.type().box(img, Rect{r.x + 3, r.y + 1, r.w - 6, std::min(12, r.h - 2)}, caption,
                 lit ? palette::kLitInk : lighter(hsv(hue, 0.4, 1.0), 0.3), Face::Sans, 9, Align::Left);
}

// The bare drill page of a category, shared by both drill pages; `litTab` lights a button of the bar.
Image drillBase(Artist& a, const Category& c, const std::string& litTab) {
  // Every drill page is 640×480.
  Image img(640, 480);
  a.pageBackground(img, darker(c.colour, 0.72), darker(c.colour, 0.45));
  a.bar(img, Rect{28, 28, 596, 74});
  a.type().box(img, Rect{36, 32, 250, 24}, std::string("Drill: ") + c.name, palette::kWhite, Face::SerifBold, 18,
               Align::Left);
  // `litTab` is compared with the exact strings "Words" and "Pronunciation"; any other value, such
  // as the empty string, lights no button.
  a.button(img, Artist::rectOf("btnDrillHol"), "Words", litTab == "Words");
  // The Pronunciation and Exit buttons each span the union of two named rectangles, so one drawn
  // button covers both places.
  a.button(img, unite(Artist::rectOf("btnDrillPronun"), Artist::rectOf("btnDrill2Pronun")), "Pronunciation",
           litTab == "Pronunciation");
  a.button(img, unite(Artist::rectOf("btnExit2", 1), Artist::rectOf("btnExit2", 2)), "Exit", false);
  for (const char* badge : {"cnvDrill1Wrong", "cnvDrill1Right"}) {
    const Rect r = Artist::rectOf(badge);
    img.fill(r, darker(c.colour, 0.8));
    img.frame(r, Rgb{110, 120, 130});
  }
  // Each score counter's panel is drawn one pixel larger than its named rectangle on every side.
  for (const char* counter : {"TxtWrongScore", "TxtRightScore"}) {
    const Rect r = Artist::rectOf(counter).inset(-1);
    img.fill(r, palette::kLightPanel);
    img.frame(r, Rgb{150, 140, 120});
  }
  a.type().box(img, Rect{112, 380, 50, 20}, "wrong", palette::kCaption, Face::Sans, 11, Align::Right);
  a.type().box(img, Rect{478, 381, 50, 20}, "right", palette::kCaption, Face::Sans, 11, Align::Left);
  const Rect meter = Artist::rectOf("CnvScoreMeter");
  img.fill(meter, palette::kLightPanel);
  a.type().box(img, Rect{meter.x, meter.bottom() + 1, meter.w, 12}, "score meter", palette::kCaption, Face::Sans, 9);
  return img;
}

// Card n gets hue 40 + 70·n (card 1 is 110, card 4 is 320), the same hue its unlit form has on the
// drill pictures. The speaker is centred 88 pixels below the card's top.
void kind2Card(Artist& a, Image& img, const Rect& r, int n, bool lit) {
  region(a, img, r, 40.0 + 70.0 * n, "card " + std::to_string(n), lit);
  a.type().box(img, Rect{r.x + 4, r.y + 16, r.w - 8, 40}, "click to hear", lit ? palette::kLitInk : palette::kWhite,
               Face::Sans, 13);
  a.speaker(img, r.x + r.w / 2, r.y + 88, 40, lit ? palette::kLitInk : palette::kWhite);
}

Image drillPicture(Artist& a, const Category& c, int kind, const std::string& file) {
  Image img = drillBase(a, c, "");
  Typesetter& t = a.type();
  // Kinds 1 and 2 share the first drill layout. Any other kind (the disc uses 3) draws the second
  // layout.
  if (kind == 1 || kind == 2) {
    region(a, img, kDrill1Bar.r, 200, "", false);
    t.box(img, kDrill1Bar.r.inset(2),
          kind == 1 ? "Question kind 1: what do the Morvane words mean?"
                    : "Question kind 2: which recording means the English words?",
          palette::kWhite, Face::Sans, 14);
    for (int n = 1; n <= 4; ++n) {
      const Piece& p = kDrill1Cards[size_t(n - 1)];
      // Kind 1 shows plain coloured cards with captions; kind 2 shows "click to hear" cards with a
      // speaker.
      if (kind == 1)
        region(a, img, p.r, 40.0 + 70.0 * n, p.caption, false);
      else
        kind2Card(a, img, p.r, n, false);
    }
    region(a, img, kDrill1Left.r, 150, "", false);
    // A triangle 30 pixels tall with its apex 24 pixels to the right of its base. The triangle at
    // 179 is its mirror image, with its apex to the left.
    img.triangle(kDrill1Left.r.x + 14, kDrill1Left.r.y + 12, kDrill1Left.r.x + 14, kDrill1Left.r.y + 42,
                 kDrill1Left.r.x + 38, kDrill1Left.r.y + 27, palette::kWhite);
    region(a, img, kDrill1Right.r, 330, "", false);
    img.triangle(kDrill1Right.r.x + 35, kDrill1Right.r.y + 12, kDrill1Right.r.x + 35, kDrill1Right.r.y + 42,
                 kDrill1Right.r.x + 11, kDrill1Right.r.y + 27, palette::kWhite);
    // Only kind 2 needs a Choose button.
    if (kind == 2) a.button(img, kChoose, "Choose", false);
  } else {
    for (int n = 1; n <= 4; ++n) {
      const Piece& p = kDrill2Cards[size_t(n - 1)];
      // These use the same hue sequence as the kind 1 cards, so card n keeps its colour across
      // pages. The caption sits in a 9-pixel strip at the card's bottom.
      region(a, img, p.r, 40.0 + 70.0 * n, "", false);
      t.box(img, Rect{p.r.x + 2, p.r.bottom() - 10, p.r.w - 4, 9}, p.caption, lighter(hsv(40.0 + 70.0 * n, 0.4, 1.0), 0.3),
            Face::Sans, 8, Align::Left);
    }
    region(a, img, kDrill2Repeat.r, 200, "", false);
    a.button(img, kRepeatButton, "Repeat", false);
    // The side pieces step by 57° from 15, giving hues 15, 72, 129, 186, 243 and 300.
    double hue = 15;
    for (const Piece& p : kDrill2Sides) {
      region(a, img, p.r, hue, "", false);
      t.box(img, p.r.inset(2), p.caption, palette::kWhite, Face::SansBold, 14);
      hue += 57;
    }
    a.speaker(img, 110, 200, 30, palette::kWhite);
    a.speaker(img, 530, 200, 30, palette::kWhite);
  }
  // The name tag carries the folder-qualified file name that `writeDisc` passes in.
  a.nameTag(img, file);
  return img;
}

// Builds a whole drill page twice, once with each tab lit. It crops just the bar from each and
// pastes them at the sheet's lit positions, so the lit bars match the page exactly.
Image drillSheet1(Artist& a, const Category& c, const std::string& file) {
  Image img(640, 480, Rgb{44, 44, 52});
  img.draw(drillBase(a, c, "Words").crop(kDrillBar), kLitBarWords.x, kLitBarWords.y);
  img.draw(drillBase(a, c, "Pronunciation").crop(kDrillBar), kLitBarPronunciation.x, kLitBarPronunciation.y);
  for (int n = 1; n <= 4; ++n) kind2Card(a, img, kLitCards[size_t(n - 1)], n, true);
  a.button(img, kLitChoose, "Choose", true);
  a.type().box(img, Rect{20, 170, 600, 80},
               std::string("Highlight sheet of the ") + c.name +
                   " drill: the bar with each tab lit, the four cards lit and Choose lit",
               Rgb{200, 200, 210}, Face::Sans, 16);
  a.nameTag(img, file);
  return img;
}

// The kind 3 sheet holds only the lit Repeat button and a caption.
Image drillSheet8(Artist& a, const Category& c, const std::string& file) {
  Image img(640, 480, Rgb{44, 44, 52});
  a.type().box(img, Rect{40, 120, 560, 120}, std::string("Highlight sheet of the ") + c.name +
                                                  " drill, question kind 3: the Repeat button lit, below",
               Rgb{200, 200, 210}, Face::Sans, 18);
  a.button(img, kLitRepeat, "Repeat", true);
  a.nameTag(img, file);
  return img;
}

// --- Other pictures --------------------------------------------------------------------------------------------

uint32_t hashOf(const std::string& s) {
  // FNV-1a over the bytes of the string. The result depends on the string alone, so a file name
  // gives the same ring pattern on every run.
  uint32_t h = 2166136261u;
  for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
  return h;
}

Image itemPicture(Artist& a, const Category& c, int k) {
  const Item& item = c.items[size_t(k)];
  const std::string file = itemFiles(c, k).picture;
  Image img(236, 176);
  img.verticalGradient(Rect{0, 0, 236, 176}, darker(c.colour, 0.1), darker(c.colour, 0.55));
  // A pattern of rings of its own for every item.
  uint32_t h = hashOf(file);
  for (int i = 0; i < 6; ++i) {
    // A linear congruential step. x comes from the low bits modulo 236, y from bits 12 and up
    // modulo 176, and the radius from the top byte: 10 + (0..29) gives 10 to 39 pixels.
    h = h * 1664525u + 1013904223u;
    const int x = int(h % 236), y = int((h >> 12) % 176), rad = 10 + int((h >> 24) % 30);
    img.ring(x, y, rad, 3, lighter(c.colour, 0.25));
  }
  // Reads, for example, "<category>  3 of 12", with k counted from 1.
  a.type().box(img, Rect{6, 4, 224, 16}, std::string(c.name) + "  " + std::to_string(k + 1) + " of " +
                                             std::to_string(c.items.size()),
               lighter(c.colour, 0.7), Face::Sans, 12);
  a.type().box(img, Rect{8, 26, 220, 84}, item.morvane, palette::kWhite, Face::SerifBold, 34);
  a.type().box(img, Rect{8, 110, 220, 44}, item.english, Rgb{255, 236, 170}, Face::SerifItalic, 20);
  a.type().box(img, Rect{6, 158, 224, 14}, file, lighter(c.colour, 0.6), Face::Sans, 10, Align::Right);
  return img;
}

Image slide(Artist& a, const Slide& s, int n) {
  Image img(640, 480);
  // The hue moves 12° per slide, so slide 1 starts at 212 and slide 13 at 356.
  const double hue = 200 + 12.0 * n;
  img.verticalGradient(Rect{0, 0, 640, 480}, hsv(hue, 0.55, 0.22), hsv(hue + 30, 0.6, 0.5));
  img.ring(320, 150, 90, 4, hsv(hue, 0.4, 0.7));
  a.type().box(img, Rect{40, 110, 560, 80}, s.title, palette::kWhite, Face::SerifBold, 44);
  a.type().box(img, Rect{60, 250, 520, 120}, s.body, Rgb{230, 230, 240}, Face::Serif, 24);
  // The total of 13 is fixed here and in the progress band, whatever the size of `slides()`.
  a.type().box(img, Rect{40, 420, 560, 24}, "Credits " + std::to_string(n) + " of 13", Rgb{170, 180, 200}, Face::Sans, 14);
  a.progressBand(img, n, 13, hsv(hue, 0.5, 1.0));
  a.nameTag(img, s.file);
  return img;
}

Image scoreSheet(Artist& a) {
  // Each lit variant is the full page 6 rendered with one named button lit. Only the bar or the
  // category link is cropped out and pasted at its lit position.
  Image img(640, 480, Rgb{44, 44, 52});
  img.draw(a.page(6, {"btnScoreHol"}).crop(kScoreBar), kLitScoreWords.x, kLitScoreWords.y);
  img.draw(a.page(6, {"btnScorePronun"}).crop(kScoreBar), kLitScorePronunciation.x, kLitScorePronunciation.y);
  img.draw(a.page(6, {"btnScoreCat"}).crop(kScoreCat), kLitScoreCat.x, kLitScoreCat.y);
  a.type().box(img, Rect{40, 330, 560, 60}, "Highlight sheet of the score page: the bar with each tab lit, and Main menu lit",
               Rgb{200, 200, 210}, Face::Sans, 16);
  a.nameTag(img, "SCOREH.BMP");
  return img;
}

// --- Recordings ------------------------------------------------------------------------------------------------

struct SpeechJob {
  std::string key;  // the WAV file's name, or a name of its own for speech used only in a video
  Utterance utterance;
  // False for speech heard only inside a video: it is synthesised, but no WAV file is written.
  bool writeFile = true;
};

// The order of the jobs is the order of the Pcm results that `voice.say` returns, and `writeDisc`
// pairs `jobs[i]` with `speech[i]`. Each item gives its recording, an optional second recording
// and the two wrong-answer recordings; these are followed by the shared "no second recording"
// line, two recordings per sound and one per extra video.
std::vector<SpeechJob> speechJobs() {
  std::vector<SpeechJob> jobs;
  for (const Category& c : categories()) {
    for (int k = 0; k < int(c.items.size()); ++k) {
      const Item& item = c.items[size_t(k)];
      const ItemFiles f = itemFiles(c, k);
      const std::string m = morvane(item.morvane);
      jobs.push_back({f.recording, utterance(m, item.morvane, 80)});
      // The second recording: a second, lower voice says the words slowly.
      if (hasSecondRecording(k)) jobs.push_back({f.secondRecording, utterance(m, item.morvane, 66, -30)});
      // After a wrong answer: the card's English words, or the chosen recording's words with their meaning.
      jobs.push_back({f.wrongCard, utterance(english(item.english), item.english)});
      jobs.push_back({f.wrongChoice, utterance(m + ", " + english(item.english), std::string(item.morvane) + " " + item.english)});
    }
  }
  jobs.push_back({kNoSecondRecording, utterance(english("No second recording."), "No second recording.")});
  // Reads the first 34 entries of `sounds()`, so that table must hold at least 34.
  for (int n = 1; n <= 34; ++n) {
    const SoundEntry& s = sounds()[size_t(n - 1)];
    const SoundFiles f = soundFiles(n);
    jobs.push_back({f.recording, utterance(morvane(s.spoken), std::string("sound ") + s.spoken, 63)});
    jobs.push_back({f.secondRecording, utterance(morvane(s.example), s.example, 70, -20)});
  }
  for (const ExtraVideo& v : extraVideos())
    jobs.push_back({v.file, utterance(morvane(v.morvane), v.morvane, 75), false});
  return jobs;
}

// --- Videos ----------------------------------------------------------------------------------------------------

struct VideoJob {
  std::string file;
  // Every frame starts as a copy of this image, and `animate` draws the moving parts over it.
  Image base;           // the still part of every frame, text included
  std::string speech;   // key of the speech job heard in it, or empty
  // Chooses the orbiting-disc animation and the note sequence instead of the bouncing ball and
  // chime with speech.
  bool logo = false;
};

Image videoBase(Artist& a, const std::string& file, Rgb colour, const std::string& big, const std::string& small,
                const std::string& note) {
  // Item and extra videos are 160×120. The file name, the large text, the small text and an
  // optional note each have a fixed row.
  Image img(160, 120);
  img.verticalGradient(Rect{0, 0, 160, 120}, darker(colour, 0.2), darker(colour, 0.65));
  a.type().box(img, Rect{2, 2, 156, 12}, file, Rgb{255, 236, 170}, Face::SansBold, 11);
  a.type().box(img, Rect{4, 18, 152, 44}, big, palette::kWhite, Face::SerifBold, 26);
  a.type().box(img, Rect{4, 62, 152, 22}, small, Rgb{230, 230, 240}, Face::SerifItalic, 15);
  if (!note.empty()) a.type().box(img, Rect{4, 84, 152, 14}, note, Rgb{255, 200, 120}, Face::Sans, 10);
  return img;
}

Image logoBase(Artist& a) {
  // The logo video alone is 320×240.
  Image img(320, 240);
  img.verticalGradient(Rect{0, 0, 320, 240}, Rgb{20, 24, 44}, Rgb{70, 40, 90});
  a.type().box(img, Rect{10, 70, 300, 60}, "Morvane Talvore", palette::kWhite, Face::SerifBold, 36);
  a.type().box(img, Rect{10, 130, 300, 24}, "Garo vesti - goodbye", Rgb{230, 210, 255}, Face::SerifItalic, 18);
  a.type().box(img, Rect{4, 4, 312, 14}, "QZLOGO.AVI", Rgb{255, 236, 170}, Face::SansBold, 12);
  return img;
}

// The moving parts of a frame: a ball that crosses and comes back, a band that grows, a corner mark that changes
// colour. Everything else stays still, which keeps the videos small.
void animate(Image& img, int n, int frames, bool logo) {
  const int w = img.width(), h = img.height();
  // The phase runs from 0 on the first frame to 1 on the last; a one-frame video stays at 0.
  const double phase = frames > 1 ? double(n) / (frames - 1) : 0;
  // The corner square's hue moves 30° per frame, so its colours repeat every 12 frames.
  img.fill(Rect{w - 10, h - 18, 8, 8}, hsv(30.0 * n, 0.7, 1.0));
  // The band grows to its full width of w − 4 on the last frame. With w = 160 and 30 frames, frame
  // 0 gives 156·1/30 = 5 pixels; `max` keeps at least 1.
  img.fill(Rect{2, h - 6, std::max(1, (w - 4) * (n + 1) / frames), 4}, Rgb{255, 180, 40});
  if (logo) {
    // Eight discs on an ellipse 110 by 70 pixels around (w/2, 100), turning once over the video.
    for (int k = 0; k < 8; ++k) {
      const double ang = 2 * 3.14159265358979 * (k / 8.0 + phase);
      img.disc(w / 2 + int(110 * std::cos(ang)), 100 + int(70 * std::sin(ang)), 5, hsv(45.0 * k, 0.6, 1.0));
    }
  } else {
    // Bounce rises from 0 to 1 over the first half and falls back to 0, so the ball goes from x =
    // 10 to w − 10 and back.
    const double bounce = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    img.disc(10 + int((w - 20) * bounce), h - 15, 5, Rgb{255, 220, 80});
  }
}

Pcm videoSound(const Pcm* speech, bool logo) {
  Pcm out;
  out.rate = kMovieSoundRate;
  const Pcm bell = chime(kMovieSoundRate);
  // The logo sound ignores `speech` and the chime: eight sine notes at the listed semitone steps,
  // started 300 apart, with the track extended to 3800.
  if (logo) {
    Track t(kMovieSoundRate);
    for (int i = 0; i < 8; ++i) t.note(300.0 * i, 600, semitone(std::vector<int>{-9, -5, -2, 3, 7, 10, 15, 19}[size_t(i)]), 0.15, Wave::Sine, 10, 400);
    t.extendTo(3800);
    return t.render();
  }
  // The voice starts 0.3 s in, over the chime's tail.
  const size_t offset = size_t(kMovieSoundRate) * 3 / 10;
  Pcm voice = speech ? resample(*speech, kMovieSoundRate) : Pcm{kMovieSoundRate, {}};
  // The length is the longer of the whole chime and the voice plus a third of a second after it.
  // With no speech, the voice is empty and the sound is the chime, padded if needed.
  out.samples.assign(std::max(bell.samples.size(), offset + voice.samples.size() + kMovieSoundRate / 3), 0);
  for (size_t i = 0; i < bell.samples.size(); ++i) out.samples[i] = bell.samples[i];
  for (size_t i = 0; i < voice.samples.size(); ++i)
    out.samples[offset + i] = int16_t(std::clamp(int(out.samples[offset + i]) + voice.samples[i], -32767, 32767));
  return out;
}

}  // namespace

// The order of work matters. Speech synthesis starts first on its own thread, while this thread
// writes the text files and draws every picture and video still with `a`. It then joins, writes
// the WAVs and encodes the videos in parallel. Only this thread touches `files.failures`.
int writeDisc(const Tree& out, Artist& a, const Voice& voice, int threads) {
  Files files{out};

  // Speech runs in the background while the pictures are drawn.
  const std::vector<SpeechJob> jobs = speechJobs();
  std::vector<Pcm> speech;
  // `speech` is written only by this thread and must not be read before the join below. `jobs` is
  // shared read-only.
  std::thread speaker([&] {
    std::vector<Utterance> utterances;
    for (const SpeechJob& j : jobs) utterances.push_back(j.utterance);
    speech = voice.say(utterances, threads);
  });

  // Data files and text files.
  for (const Category& c : categories()) {
    std::string data;
    // Each category's data file is every item's record lines, each ending in CR LF.
    for (int k = 0; k < int(c.items.size()); ++k)
      for (const std::string& line : itemRecord(c, k)) data += line + kCrLf;
    files.text(std::string("DATAFILE/") + c.stem + ".TXT", data);
  }
  for (int n = 1; n <= 33; ++n) {
    const SoundEntry& s = sounds()[size_t(n - 1)];
    // Each of the 33 sound text files has two lines: "<label>, as in <example>" and the hint.
    files.text("TXTFILES/" + soundFiles(n).text,
               std::string(s.label) + ", as in " + s.example + kCrLf + s.hint + kCrLf);
  }
  for (const HelpText& h : helpTexts()) files.text(std::string("TXTFILES/") + h.file, std::string(h.line1) + kCrLf + h.line2 + kCrLf);

  // Pictures.
  for (const Category& c : categories()) {
    const std::string folder = std::string("FIN_IMS2/") + c.stem + "/";
    for (int k = 0; k < int(c.items.size()); ++k) files.bmp(folder + itemFiles(c, k).picture, itemPicture(a, c, k));
    // NAKED.BMP is the drill base with no tab lit.
    Image naked = drillBase(a, c, "");
    a.nameTag(naked, folder + "NAKED.BMP");
    files.bmp(folder + "NAKED.BMP", naked);
    // The file names do not follow the kind numbers: DRILL02 is kind 1, DRILL01 is kind 2 and
    // DRILL08 is kind 3.
    files.bmp(folder + "DRILL02.BMP", drillPicture(a, c, 1, folder + "DRILL02.BMP"));
    files.bmp(folder + "DRILL01.BMP", drillPicture(a, c, 2, folder + "DRILL01.BMP"));
    files.bmp(folder + "DRILL08.BMP", drillPicture(a, c, 3, folder + "DRILL08.BMP"));
    files.bmp(folder + "DRILL01H.BMP", drillSheet1(a, c, folder + "DRILL01H.BMP"));
    files.bmp(folder + "DRILL08H.BMP", drillSheet8(a, c, folder + "DRILL08H.BMP"));
  }
  // Page 6 with nothing lit; its lit parts go to SCOREH.BMP.
  Image score = a.page(6);
  a.nameTag(score, "FIN_IMS2/SCORE.BMP");
  files.bmp("FIN_IMS2/SCORE.BMP", score);
  files.bmp("FIN_IMS2/SCOREH.BMP", scoreSheet(a));
  // Slides are numbered from 1 for their hue and their "n of 13" text.
  for (size_t n = 0; n < slides().size(); ++n) files.bmp(std::string("FIN_IMS2/") + slides()[n].file, slide(a, slides()[n], int(n) + 1));

  // The still parts of the videos (text is drawn here, on this thread).
  std::vector<VideoJob> videos;
  std::map<std::string, std::string> resultNote;
  // Only videos listed in `resultVideos()` get a note. `resultNote[...]` below inserts an empty
  // string for the others, and `videoBase` then draws no note.
  for (const ResultVideo& r : resultVideos()) resultNote[r.file] = std::string("score video: ") + r.scores;
  for (const Category& c : categories())
    for (int k = 0; k < int(c.items.size()); ++k) {
      const ItemFiles f = itemFiles(c, k);
      const Item& item = c.items[size_t(k)];
      // An item's tutor video speaks the item's main recording.
      videos.push_back({f.tutorVideo, videoBase(a, f.tutorVideo, c.colour, item.morvane, item.english, resultNote[f.tutorVideo]),
                        f.recording});
    }
  for (const ExtraVideo& v : extraVideos()) {
    // `v.sound` counts from 1.
    const SoundEntry& s = sounds()[size_t(v.sound - 1)];
    videos.push_back({v.file,
                      videoBase(a, v.file, Rgb{60, 90, 140}, std::string("\"") + s.label + "\"",
                                std::string(v.morvane) + " - " + v.english, "example of a sound"),
                      v.file});
  }
  // The logo's empty speech key is never used, because `videoSound` takes its logo path.
  videos.push_back({"QZLOGO.AVI", logoBase(a), "", true});

  // Synthesised sounds of the disc.
  for (const char* name : {"RIGHT01.WAV", "WRONG01.WAV", "ANTHEM1.WAV"}) files.wav(std::string("WAV/") + name, cue(name));

  // Must come before any use of `speech`.
  speaker.join();
  if (voice.available() && voice.toneMotifs() > 0)
    std::fprintf(stderr, "talvore-demogen: %d of %zu recordings could not be spoken and are tone motifs\n",
                 voice.toneMotifs(), jobs.size());
  // Pointers into `speech`, which is not resized after this point. A duplicate key keeps the later
  // job's pointer.
  std::map<std::string, const Pcm*> byKey;
  for (size_t i = 0; i < jobs.size(); ++i) {
    byKey[jobs[i].key] = &speech[i];
    if (jobs[i].writeFile) files.wav("WAV/" + jobs[i].key, speech[i]);
  }

  // One slot per video, so each worker writes only its own flag and no counter is shared between
  // threads.
  std::vector<int> videoFailures(videos.size(), 0);
  // The AVI folder is created once, before any worker writes into it.
  out.makeFolder("AVI");
  parallelFor(videos.size(), threads, [&](size_t i) {
    const VideoJob& v = videos[i];
    MovieSpec spec;
    spec.width = v.base.width();
    spec.height = v.base.height();
    spec.fps = 12;
    auto it = byKey.find(v.speech);
    spec.sound = videoSound(it != byKey.end() ? it->second : nullptr, v.logo);
    // At 12 frames per second, ceil(seconds × 12) is clamped to 30 to 48 frames (2.5 to 4 s). For
    // example, a 3.2 s sound gives ceil(38.4) = 39 frames.
    spec.frames = std::clamp(int(std::ceil(spec.sound.seconds() * spec.fps)), 30, 48);
    const bool logo = v.logo;
    const int frames = spec.frames;
    // Captures `v` by reference, which holds because `videos` outlives `writeAvi`. Copying `base`
    // at the start of each frame keeps the moving parts from piling up across frames.
    spec.draw = [&v, logo, frames](int n, Image& frame) {
      frame = v.base;
      animate(frame, n, frames, logo);
    };
    if (!writeAvi(out.path("AVI/" + v.file), spec)) videoFailures[i] = 1;
  });
  // Failed videos join the file failures only after every worker has finished.
  for (int f : videoFailures) files.failures += f;
  return files.failures;
}

}  // namespace demogen
