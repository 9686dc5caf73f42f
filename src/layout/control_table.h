// The control table of the main window: every control of MAIN, one entry each, in creation order.
//
// The window builder walks this table from first to last entry and makes each control from it. The order is
// also the layering order: a control made later lies above the ones it overlaps, and every parent comes before
// the controls in it. Geometry is in window coordinates, also for a control that lies in another control.
//
// The table is pure data. Each row names only what differs from its kind's defaults, through the small builders
// in `detail`; everything else keeps the defaults of ControlSpec or of the row's kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace layout {

enum class Kind : uint8_t { PagePanel, Canvas, StaticText, MoviePlayer, Thread };
enum class Event : uint8_t { None, MouseDown, Run, Stop, Paint };

// The Index of a control that is not a control-set member: the smallest Int32.
inline constexpr int32_t kNoIndex = INT32_MIN;

struct Rgb {
  uint8_t r, g, b;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};

// TextAlign values of a label.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCentre = 1;
inline constexpr int kAlignRight = 2;

struct ControlSpec {
  int number;                 // creation number, 1..199
  std::string_view name;      // name in MAIN; the members of a control set share one name
  int32_t index;              // member index in its control set, or kNoIndex
  Kind kind;
  int page;                   // TabPanelIndex - 1: 0..8 on a page; -1 for PagePanel1 and the thread controls
  std::string_view parent;    // InitialParent; empty for a control on the window itself and for threads
  int left, top, width, height;  // window coordinates (0s for threads)
  std::string_view backdrop;  // media item of the initial backdrop (e.g. "SPLASH01"), empty if none
  Event event;                // the one event bound at creation; its handler is name + "_" + event
  bool visible;               // shown at start (false for threads, which have no Visible)
  bool enabled = true;
  // Canvas options that nothing reads but the table keeps. AutoDeactivate is also kept for the other kinds:
  // false for every label, true for the page panel and the movie players.
  bool useFocusRing = true, autoDeactivate = true, eraseBackground = true;
  // StaticText
  std::string_view text = "";
  int textAlign = kAlignCentre;  // 0 left, 1 centred, 2 right
  Rgb textColor{255, 255, 255};
  bool multiline = true;
  std::string_view textFont = "Times new roman";
  int textSize = 0;
  bool bold = false, italic = false, underline = false;
  // MoviePlayer
  bool border = false;
};

// PagePanel1: its pages and the page shown at start.
inline constexpr int kPanelCount = 9;
inline constexpr int kInitialPage = 0;

// The one property list shared by all thread controls.
inline constexpr int kThreadPriority = 5;
inline constexpr int kThreadStackSize = 0;  // the default stack size

namespace detail {

// A row of the table under construction: a ControlSpec plus the modifiers that the page tables list as
// differences from the kind's defaults.
struct Row {
  ControlSpec s;

  constexpr operator ControlSpec() const { return s; }

  constexpr Row backdrop(std::string_view item) const { Row r = *this; r.s.backdrop = item; return r; }
  constexpr Row hidden() const { Row r = *this; r.s.visible = false; return r; }
  constexpr Row onMouseDown() const { Row r = *this; r.s.event = Event::MouseDown; return r; }
  constexpr Row onStop() const { Row r = *this; r.s.event = Event::Stop; return r; }
  constexpr Row noFocusRing() const { Row r = *this; r.s.useFocusRing = false; return r; }
  // A canvas that draws itself in its Paint handler: neither drawn inactive nor erased before it paints.
  constexpr Row paintsItself() const {
    Row r = *this;
    r.s.autoDeactivate = false;
    r.s.eraseBackground = false;
    r.s.event = Event::Paint;
    return r;
  }
  constexpr Row text(std::string_view t) const { Row r = *this; r.s.text = t; return r; }
  constexpr Row color(Rgb c) const { Row r = *this; r.s.textColor = c; return r; }
  constexpr Row align(int a) const { Row r = *this; r.s.textAlign = a; return r; }
  constexpr Row singleLine() const { Row r = *this; r.s.multiline = false; return r; }
  constexpr Row font(std::string_view f) const { Row r = *this; r.s.textFont = f; return r; }
};

constexpr Row base(int n, std::string_view name, int32_t index, Kind kind, int page, std::string_view parent, int l,
                   int t, int w, int h, bool visible) {
  return Row{ControlSpec{.number = n,
                         .name = name,
                         .index = index,
                         .kind = kind,
                         .page = page,
                         .parent = parent,
                         .left = l,
                         .top = t,
                         .width = w,
                         .height = h,
                         .backdrop = {},
                         .event = Event::None,
                         .visible = visible}};
}

constexpr Row pagePanel(int n, std::string_view name, int l, int t, int w, int h) {
  return base(n, name, kNoIndex, Kind::PagePanel, -1, "", l, t, w, h, true);
}

constexpr Row canvas(int n, std::string_view name, int page, std::string_view parent, int l, int t, int w, int h) {
  return base(n, name, kNoIndex, Kind::Canvas, page, parent, l, t, w, h, true);
}

// A control-set member: a canvas with its index, bound to its set's MouseDown handler.
constexpr Row member(int n, std::string_view set, int32_t index, int page, std::string_view parent, int l, int t,
                     int w, int h) {
  return base(n, set, index, Kind::Canvas, page, parent, l, t, w, h, true).onMouseDown();
}

constexpr Row label(int n, std::string_view name, int page, std::string_view parent, int l, int t, int w, int h,
                    int textSize) {
  Row r = base(n, name, kNoIndex, Kind::StaticText, page, parent, l, t, w, h, true);
  r.s.autoDeactivate = false;
  r.s.textSize = textSize;
  return r;
}

// Movie players start hidden; Border is always given.
constexpr Row player(int n, std::string_view name, int page, std::string_view parent, int l, int t, int w, int h,
                     bool border) {
  Row r = base(n, name, kNoIndex, Kind::MoviePlayer, page, parent, l, t, w, h, false);
  r.s.border = border;
  return r;
}

constexpr Row thread(int n, std::string_view name) {
  Row r = base(n, name, kNoIndex, Kind::Thread, -1, "", 0, 0, 0, 0, false);
  r.s.event = Event::Run;
  return r;
}

}  // namespace detail

// clang-format off
inline constexpr std::array<ControlSpec, 199> kControls = [] {
  using namespace detail;
  return std::array<ControlSpec, 199>{{
    pagePanel(1, "PagePanel1", 0, 0, 640, 480),

    // Pronunciation page (page 4), first part.
    canvas(2, "cnvPronun", 4, "PagePanel1", 0, 0, 640, 480).backdrop("PRONUNB"),
    canvas(3, "cnvPronunbar", 4, "cnvPronun", 28, 28, 595, 74),
    canvas(4, "btnPhoneDrill", 4, "cnvPronunbar", 173, 71, 51, 21).onMouseDown(),
    canvas(5, "btnPhoneHol", 4, "cnvPronun", 88, 62, 43, 20).onMouseDown(),
    member(6, "btnExit2", 0, 4, "cnvPronun", 294, 28, 52, 46),
    canvas(7, "btnP01", 4, "cnvPronun", 83, 102, 55, 21).onMouseDown(),
    canvas(8, "btnPronunPhon", 4, "cnvPronun", 110, 350, 88, 64).onMouseDown(),
    canvas(9, "btnPronunMore", 4, "cnvPronun", 200, 410, 240, 34).onMouseDown(),
    canvas(10, "btnPronunExam", 4, "cnvPronun", 441, 350, 90, 61).onMouseDown(),
    label(11, "LabPronun", 4, "cnvPronun", 212, 292, 217, 95, 19).hidden(),
    player(12, "MoviePlayer3", 4, "cnvPronun", 202, 104, 235, 174, false).onStop(),
    canvas(13, "CnvMoviePlayer3", 4, "cnvPronun", 202, 105, 235, 174).onMouseDown(),
    thread(14, "ThrPhoneIn"),
    thread(15, "ThrPhoneOut"),
    thread(16, "ThrPhonePlayer2"),
    thread(17, "ThrPhonePlayer4"),
    thread(18, "ThrPhonePlayer3"),
    thread(19, "ThrPhonePlayer1"),
    canvas(20, "btnP02", 4, "cnvPronun", 76, 123, 55, 20).onMouseDown(),
    canvas(21, "btnP03", 4, "cnvPronun", 68, 143, 55, 20).onMouseDown(),
    canvas(22, "btnP04", 4, "cnvPronun", 59, 163, 55, 20).onMouseDown(),
    canvas(23, "btnP05", 4, "cnvPronun", 49, 184, 55, 20).onMouseDown(),
    canvas(24, "btnP06", 4, "cnvPronun", 44, 204, 55, 20).onMouseDown(),
    canvas(25, "btnP07", 4, "cnvPronun", 40, 224, 55, 20).onMouseDown(),
    canvas(26, "btnP08", 4, "cnvPronun", 147, 103, 53, 20).onMouseDown(),
    canvas(27, "btnP09", 4, "cnvPronun", 137, 124, 53, 20).onMouseDown(),
    canvas(28, "btnP10", 4, "cnvPronun", 130, 143, 53, 20).onMouseDown(),
    canvas(29, "btnP11", 4, "cnvPronun", 123, 163, 53, 20).onMouseDown(),
    canvas(30, "btnP12", 4, "cnvPronun", 114, 184, 53, 20).onMouseDown(),
    canvas(31, "btnP13", 4, "cnvPronun", 108, 204, 53, 20).onMouseDown(),
    canvas(32, "btnP14", 4, "cnvPronun", 99, 223, 53, 21).onMouseDown(),
    canvas(33, "btnP15", 4, "cnvPronun", 91, 245, 53, 20).onMouseDown(),
    canvas(34, "btnP16", 4, "cnvPronun", 80, 264, 53, 21).onMouseDown(),
    canvas(35, "btnP17", 4, "cnvPronun", 74, 286, 53, 21).onMouseDown(),
    canvas(36, "btnP18", 4, "cnvPronun", 448, 124, 53, 20).onMouseDown(),
    canvas(37, "btnP19", 4, "cnvPronun", 456, 144, 53, 19).onMouseDown(),
    canvas(38, "btnP20", 4, "cnvPronun", 464, 164, 53, 19).onMouseDown(),
    canvas(39, "btnP21", 4, "cnvPronun", 478, 204, 53, 19).onMouseDown(),
    canvas(40, "btnP22", 4, "cnvPronun", 486, 224, 53, 20).onMouseDown(),
    canvas(41, "btnP23", 4, "cnvPronun", 494, 244, 53, 20).onMouseDown(),
    canvas(42, "btnP24", 4, "cnvPronun", 504, 265, 53, 20).onMouseDown(),
    canvas(43, "btnP25", 4, "cnvPronun", 510, 286, 53, 20).onMouseDown(),
    canvas(44, "btnP26", 4, "cnvPronun", 509, 124, 53, 20).onMouseDown(),
    canvas(45, "btnP27", 4, "cnvPronun", 518, 144, 53, 20).onMouseDown(),
    canvas(46, "btnP28", 4, "cnvPronun", 525, 164, 53, 20).onMouseDown(),
    canvas(47, "btnP29", 4, "cnvPronun", 536, 184, 53, 20).onMouseDown(),
    canvas(48, "btnP30", 4, "cnvPronun", 542, 204, 53, 20).onMouseDown(),
    canvas(49, "btnP31", 4, "cnvPronun", 550, 224, 53, 20).onMouseDown(),
    canvas(50, "btnP32", 4, "cnvPronun", 441, 104, 53, 19).onMouseDown(),
    canvas(51, "btnP33", 4, "cnvPronun", 504, 104, 53, 19).onMouseDown(),
    canvas(52, "btnP34", 4, "cnvPronun", 473, 184, 53, 19).onMouseDown(),
    thread(53, "ThrStop2"),
    thread(54, "ThrPhoneOut2"),

    // Main menu page (page 1).
    canvas(55, "cnvMain", 1, "PagePanel1", 0, 0, 640, 480).backdrop("MAINB"),
    canvas(56, "btnOverCommands", 1, "cnvMain", 437, 102, 168, 161).hidden().backdrop("HCOMMANDS"),
    member(57, "btnExit", 0, 1, "cnvMain", 294, 30, 52, 46),
    member(58, "btnPhrases", 0, 1, "cnvMain", 143, 127, 21, 19),
    member(59, "btnPhrases", 1, 1, "cnvMain", 87, 108, 22, 18),
    member(60, "btnPhrases", 2, 1, "cnvMain", 114, 117, 26, 19),
    canvas(61, "btnOverPhrases", 1, "cnvMain", 39, 78, 168, 187).hidden(),
    member(62, "btnCommands", 0, 1, "cnvMain", 475, 127, 29, 19),
    member(63, "btnCommands", 1, 1, "cnvMain", 504, 117, 24, 19),
    member(64, "btnCommands", 2, 1, "cnvMain", 527, 108, 24, 19),
    member(65, "btnCommands", 3, 1, "cnvMain", 548, 100, 24, 15),
    member(66, "btnFood", 0, 1, "cnvMain", 466, 164, 26, 16),
    member(67, "btnFood", 1, 1, "cnvMain", 489, 156, 26, 16),
    member(68, "btnFood", 3, 1, "cnvMain", 540, 138, 32, 14),
    member(69, "btnFood", 2, 1, "cnvMain", 516, 148, 26, 14),
    member(70, "btnWepons", 0, 1, "cnvMain", 487, 184, 28, 18),
    member(71, "btnWepons", 1, 1, "cnvMain", 516, 174, 28, 18),
    member(72, "btnWepons", 2, 1, "cnvMain", 544, 164, 21, 18),
    member(73, "btnRituals", 0, 1, "cnvMain", 486, 214, 29, 19),
    member(74, "btnRituals", 1, 1, "cnvMain", 516, 204, 35, 20),
    member(75, "btnMyts", 0, 1, "cnvMain", 52, 125, 18, 19),
    member(76, "btnMyts", 1, 1, "cnvMain", 71, 132, 25, 14),
    member(77, "btnMyts", 2, 1, "cnvMain", 95, 138, 25, 24),
    member(78, "btnMyts", 3, 1, "cnvMain", 122, 156, 25, 14),
    member(79, "btnMyts", 4, 1, "cnvMain", 152, 164, 25, 16),
    member(80, "btnCurses", 1, 1, "cnvMain", 86, 174, 34, 13),
    member(81, "btnCurses", 0, 1, "cnvMain", 122, 184, 25, 16),
    canvas(82, "btnHol", 1, "cnvMain", 95, 204, 38, 21).onMouseDown(),
    thread(83, "ThrMain1"),
    thread(84, "ThrMain2"),
    canvas(85, "btnCredits", 1, "cnvMain", 5, 405, 76, 27).onMouseDown(),

    // Splash page (page 0).
    canvas(86, "cnvStartsplash", 0, "PagePanel1", 0, 0, 640, 480).backdrop("SPLASH01"),
    thread(87, "ThrStart"),
    label(88, "Label1", 0, "cnvStartsplash", 27, 14, 139, 113, 19).color(kBlack),
    label(89, "Label2", 0, "cnvStartsplash", 475, 14, 139, 113, 19).color(kBlack),

    // Exit page (page 2).
    canvas(90, "cnvExit", 2, "PagePanel1", 0, 0, 640, 480).backdrop("WHITE"),
    player(91, "MoviePlayer1", 2, "cnvExit", 160, 120, 320, 240, true),
    canvas(92, "cnvMoviePlayer1", 2, "cnvExit", 160, 120, 320, 240).onMouseDown(),
    thread(93, "ThrStop"),

    // Vocabulary page (page 3). cnvPhonebar lies beneath the page canvas and is never seen.
    canvas(94, "cnvPhonebar", 3, "PagePanel1", 28, 28, 595, 74),
    canvas(95, "cnvHol", 3, "PagePanel1", 0, 0, 640, 480).backdrop("HOLB"),
    canvas(96, "cnvHolbar", 3, "cnvHol", 28, 28, 595, 74),
    member(97, "btnExit", 1, 3, "cnvHol", 294, 29, 52, 46),
    canvas(98, "btnCategory", 3, "cnvHol", 79, 279, 91, 18).onMouseDown(),
    canvas(99, "cnvHolImg", 3, "cnvHol", 202, 104, 236, 176).hidden().noFocusRing(),
    canvas(100, "btnHolNext", 3, "cnvHol", 458, 352, 42, 47).hidden().onMouseDown(),
    canvas(101, "btnHolPrev", 3, "cnvHol", 145, 351, 44, 43).hidden().onMouseDown(),
    canvas(102, "btnIllustration", 3, "cnvHol", 203, 290, 104, 13).onMouseDown(),
    canvas(103, "btnTutor", 3, "cnvHol", 348, 289, 62, 17).onMouseDown(),
    player(104, "MoviePlayer2", 3, "cnvHol", 202, 104, 235, 175, true).onStop(),
    canvas(105, "btnmore", 3, "cnvHol", 488, 279, 59, 21).onMouseDown(),
    canvas(106, "btnHolPhone", 3, "cnvHol", 395, 73, 81, 19).onMouseDown(),
    thread(107, "ThrHol1"),
    thread(108, "ThrHolPrev"),
    thread(109, "ThrHolNext"),
    thread(110, "ThrHolMore"),
    thread(111, "ThrHolOut"),
    thread(112, "ThrHolIllu"),
    canvas(113, "cnvMoviePlayer2", 3, "cnvHol", 202, 104, 235, 175).onMouseDown(),
    thread(114, "ThrHolTutor"),
    label(115, "LabCat", 3, "cnvHol", 93, 296, 75, 20, 15).font("Times New Roman").color(kBlack).singleLine(),
    label(116, "LabMorvane", 3, "cnvHol", 50, 122, 139, 113, 19).hidden(),
    label(117, "LabEng", 3, "cnvHol", 449, 122, 143, 113, 19).hidden(),

    // Drill 1 page (page 5).
    canvas(118, "CnvDrill1", 5, "PagePanel1", 0, 0, 640, 480).backdrop("DRILL1FILL"),
    canvas(119, "cnvDrill1h", 5, "CnvDrill1", 28, 28, 596, 74),
    canvas(120, "btnDrillPronun", 5, "cnvDrill1h", 391, 73, 84, 20).onMouseDown(),
    canvas(121, "btnDrillHol", 5, "CnvDrill1", 89, 62, 43, 20).onMouseDown(),
    thread(122, "ThrDrill1In"),
    thread(123, "ThrDrill1Out"),
    canvas(124, "cnvDrill1a", 5, "CnvDrill1", 73, 105, 489, 31),
    canvas(125, "cnvDrill1b", 5, "CnvDrill1", 35, 136, 135, 131),
    label(126, "TxtQ1", 5, "cnvDrill1b", 47, 151, 116, 102, 13).onMouseDown(),
    canvas(127, "cnvDrill1c", 5, "CnvDrill1", 178, 136, 137, 131),
    label(128, "TxtQ2", 5, "cnvDrill1c", 189, 151, 114, 102, 13).onMouseDown(),
    canvas(129, "cnvDrill1d", 5, "CnvDrill1", 323, 136, 136, 131),
    label(130, "TxtQ3", 5, "cnvDrill1d", 336, 151, 112, 102, 13).onMouseDown(),
    canvas(131, "cnvDrill1e", 5, "CnvDrill1", 467, 136, 140, 131),
    label(132, "TxtQ4", 5, "cnvDrill1e", 485, 151, 109, 102, 13).onMouseDown(),
    canvas(133, "cnvDrill1f", 5, "CnvDrill1", 112, 280, 49, 54),
    canvas(134, "cnvDrill1g", 5, "CnvDrill1", 478, 280, 48, 54),
    canvas(135, "cnvDrill1Wrong", 5, "CnvDrill1", 113, 352, 85, 26),
    canvas(136, "cnvDrill1Right", 5, "CnvDrill1", 442, 352, 85, 26),
    canvas(137, "cnvDrill1Choose", 5, "CnvDrill1", 200, 352, 240, 26).onMouseDown(),
    label(138, "TxtQ5", 5, "CnvDrill1", 210, 280, 220, 59, 16),
    thread(139, "ThrRight"),
    thread(140, "ThrWrong"),
    thread(141, "ThrDrill1Reload"),
    label(142, "TxtWrongScore", 5, "CnvDrill1", 165, 380, 29, 20, 18)
        .text("0").color(kRed).align(kAlignRight).singleLine(),
    label(143, "TxtRightScore", 5, "CnvDrill1", 446, 381, 29, 20, 18)
        .text("0").color(kRed).align(kAlignLeft).singleLine(),
    canvas(144, "CnvScoreMeter", 5, "CnvDrill1", 210, 407, 220, 20).paintsItself(),
    thread(145, "ThrSplay"),
    thread(146, "ThrDrill1Out1"),
    member(147, "btnExit2", 1, 5, "CnvDrill1", 294, 21, 52, 46),

    // The vocabulary page's drill button, made among the drill page's controls.
    canvas(148, "btnHolDrill", 3, "PagePanel1", 173, 73, 50, 19).onMouseDown(),

    // Score page (page 6).
    canvas(149, "CnvScore", 6, "PagePanel1", 0, 0, 640, 480).backdrop("SCORE"),
    thread(150, "ThrScoreIn"),
    label(151, "TxtRightScore1", 6, "CnvScore", 448, 381, 29, 20, 18)
        .text("0").color(kRed).align(kAlignLeft).singleLine().hidden(),
    label(152, "TxtWrongScore1", 6, "CnvScore", 163, 381, 29, 20, 18)
        .text("0").color(kRed).align(kAlignRight).singleLine().hidden(),
    label(153, "LabScore", 6, "CnvScore", 211, 298, 217, 77, 18).hidden(),
    player(154, "MoviePlayer4", 6, "CnvScore", 202, 106, 235, 174, false).onStop(),
    canvas(155, "CnvMoviePlayer4", 6, "CnvScore", 201, 106, 235, 174).onMouseDown(),
    canvas(156, "cnvScoreh", 6, "CnvScore", 27, 28, 595, 72),
    member(157, "btnExit2", 3, 6, "cnvScoreh", 292, 28, 52, 46),
    canvas(158, "btnScorePronun", 6, "cnvScoreh", 394, 72, 83, 20).onMouseDown(),
    canvas(159, "btnScoreHol", 6, "CnvScore", 88, 62, 43, 20).onMouseDown(),
    thread(160, "ThrScoreOut"),
    thread(161, "ThrScoreOut1"),
    canvas(162, "btnScoreCat", 6, "CnvScore", 277, 418, 85, 11).onMouseDown(),
    thread(163, "ThrScoreOut2"),

    // Drill 2 page (page 7).
    canvas(164, "CnvDrill2", 7, "PagePanel1", 0, 0, 640, 480).backdrop("DRILL08"),
    canvas(165, "cnvDrill1Wrong1", 7, "CnvDrill2", 113, 352, 85, 26),
    canvas(166, "cnvDrill1Right1", 7, "CnvDrill2", 442, 352, 85, 26),
    canvas(167, "cnvDrill1Choose1", 7, "CnvDrill2", 200, 352, 240, 26).onMouseDown(),
    label(168, "TxtWrongScore2", 7, "CnvDrill2", 165, 380, 29, 20, 18)
        .text("0").color(kRed).align(kAlignRight).singleLine(),
    label(169, "TxtRightScore2", 7, "CnvDrill2", 446, 381, 29, 20, 18)
        .text("0").color(kRed).align(kAlignLeft).singleLine(),
    canvas(170, "CnvScoreMeter1", 7, "CnvDrill2", 210, 407, 220, 20).paintsItself(),
    canvas(171, "cnvDrill2h", 7, "CnvDrill2", 28, 28, 596, 74),
    canvas(172, "btnDrill2Hol", 7, "cnvDrill2h", 89, 62, 43, 20).onMouseDown(),
    canvas(173, "btnDrill2Pronun", 7, "cnvDrill2h", 397, 72, 78, 20).onMouseDown(),
    thread(174, "ThrDrill2Out"),
    canvas(175, "cnvDrill2a", 7, "CnvDrill2", 162, 113, 158, 71),
    canvas(176, "cnvDrill2b", 7, "CnvDrill2", 320, 113, 158, 71),
    label(177, "TxtQ7", 7, "cnvDrill2b", 332, 122, 134, 54, 13).onMouseDown(),
    canvas(178, "cnvDrill2c", 7, "CnvDrill2", 142, 185, 178, 91),
    label(179, "TxtQ8", 7, "cnvDrill2c", 174, 199, 134, 65, 13).onMouseDown(),
    canvas(180, "cnvDrill2d", 7, "CnvDrill2", 182, 276, 274, 22),
    canvas(181, "btnRepeat", 7, "cnvDrill2d", 269, 275, 102, 18).onMouseDown(),
    canvas(182, "cnvDrill2e", 7, "CnvDrill2", 320, 185, 178, 91),
    label(183, "TxtQ9", 7, "cnvDrill2e", 332, 199, 134, 65, 13).onMouseDown(),
    canvas(184, "cnvDrill2f", 7, "CnvDrill2", 78, 141, 64, 85),
    canvas(185, "cnvDrill2g", 7, "CnvDrill2", 498, 141, 64, 85),
    canvas(186, "cnvDrill2l", 7, "CnvDrill2", 114, 283, 46, 52),
    canvas(187, "cnvDrill2i", 7, "CnvDrill2", 479, 283, 46, 52),
    canvas(188, "cnvDrill2m", 7, "CnvDrill2", 142, 113, 20, 71),
    canvas(189, "cnvDrill2n", 7, "CnvDrill2", 478, 113, 20, 71),
    label(190, "TxtQ6", 7, "CnvDrill2", 174, 122, 134, 54, 13).onMouseDown(),
    label(191, "TxtQ10", 7, "CnvDrill2", 209, 303, 220, 44, 16),
    thread(192, "ThrDrill2Repeat"),
    thread(193, "ThrRight1"),
    thread(194, "ThrWrong1"),
    thread(195, "ThrDrill2Reload"),
    member(196, "btnExit2", 2, 7, "CnvDrill2", 293, 22, 52, 46),
    thread(197, "ThrDrill2Out1"),

    // Credits page (page 8): only its page canvas, without a picture until the credits give it one.
    canvas(198, "CnvCredits", 8, "PagePanel1", 0, 0, 640, 480),
    thread(199, "ThrCredits"),
  }};
}();

// One enumerator per entry, in creation order: the control's name, and for a set member name_index.
#define LAYOUT_CONTROL_IDS(X)                                                                                      \
  X(PagePanel1)                                                                                                    \
  X(cnvPronun) X(cnvPronunbar) X(btnPhoneDrill) X(btnPhoneHol) X(btnExit2_0) X(btnP01) X(btnPronunPhon)           \
  X(btnPronunMore) X(btnPronunExam) X(LabPronun) X(MoviePlayer3) X(CnvMoviePlayer3)                                \
  X(ThrPhoneIn) X(ThrPhoneOut) X(ThrPhonePlayer2) X(ThrPhonePlayer4) X(ThrPhonePlayer3) X(ThrPhonePlayer1)         \
  X(btnP02) X(btnP03) X(btnP04) X(btnP05) X(btnP06) X(btnP07) X(btnP08) X(btnP09) X(btnP10) X(btnP11) X(btnP12)    \
  X(btnP13) X(btnP14) X(btnP15) X(btnP16) X(btnP17) X(btnP18) X(btnP19) X(btnP20) X(btnP21) X(btnP22) X(btnP23)    \
  X(btnP24) X(btnP25) X(btnP26) X(btnP27) X(btnP28) X(btnP29) X(btnP30) X(btnP31) X(btnP32) X(btnP33) X(btnP34)    \
  X(ThrStop2) X(ThrPhoneOut2)                                                                                      \
  X(cnvMain) X(btnOverCommands) X(btnExit_0) X(btnPhrases_0) X(btnPhrases_1) X(btnPhrases_2) X(btnOverPhrases)     \
  X(btnCommands_0) X(btnCommands_1) X(btnCommands_2) X(btnCommands_3)                                              \
  X(btnFood_0) X(btnFood_1) X(btnFood_3) X(btnFood_2) X(btnWepons_0) X(btnWepons_1) X(btnWepons_2)                 \
  X(btnRituals_0) X(btnRituals_1) X(btnMyts_0) X(btnMyts_1) X(btnMyts_2) X(btnMyts_3) X(btnMyts_4)                 \
  X(btnCurses_1) X(btnCurses_0) X(btnHol) X(ThrMain1) X(ThrMain2) X(btnCredits)                                    \
  X(cnvStartsplash) X(ThrStart) X(Label1) X(Label2)                                                                \
  X(cnvExit) X(MoviePlayer1) X(cnvMoviePlayer1) X(ThrStop)                                                         \
  X(cnvPhonebar) X(cnvHol) X(cnvHolbar) X(btnExit_1) X(btnCategory) X(cnvHolImg) X(btnHolNext) X(btnHolPrev)       \
  X(btnIllustration) X(btnTutor) X(MoviePlayer2) X(btnmore) X(btnHolPhone)                                         \
  X(ThrHol1) X(ThrHolPrev) X(ThrHolNext) X(ThrHolMore) X(ThrHolOut) X(ThrHolIllu)                                  \
  X(cnvMoviePlayer2) X(ThrHolTutor) X(LabCat) X(LabMorvane) X(LabEng)                                              \
  X(CnvDrill1) X(cnvDrill1h) X(btnDrillPronun) X(btnDrillHol) X(ThrDrill1In) X(ThrDrill1Out)                       \
  X(cnvDrill1a) X(cnvDrill1b) X(TxtQ1) X(cnvDrill1c) X(TxtQ2) X(cnvDrill1d) X(TxtQ3) X(cnvDrill1e) X(TxtQ4)        \
  X(cnvDrill1f) X(cnvDrill1g) X(cnvDrill1Wrong) X(cnvDrill1Right) X(cnvDrill1Choose) X(TxtQ5)                      \
  X(ThrRight) X(ThrWrong) X(ThrDrill1Reload) X(TxtWrongScore) X(TxtRightScore) X(CnvScoreMeter)                    \
  X(ThrSplay) X(ThrDrill1Out1) X(btnExit2_1) X(btnHolDrill)                                                        \
  X(CnvScore) X(ThrScoreIn) X(TxtRightScore1) X(TxtWrongScore1) X(LabScore) X(MoviePlayer4) X(CnvMoviePlayer4)     \
  X(cnvScoreh) X(btnExit2_3) X(btnScorePronun) X(btnScoreHol) X(ThrScoreOut) X(ThrScoreOut1) X(btnScoreCat)        \
  X(ThrScoreOut2)                                                                                                  \
  X(CnvDrill2) X(cnvDrill1Wrong1) X(cnvDrill1Right1) X(cnvDrill1Choose1) X(TxtWrongScore2) X(TxtRightScore2)       \
  X(CnvScoreMeter1) X(cnvDrill2h) X(btnDrill2Hol) X(btnDrill2Pronun) X(ThrDrill2Out)                               \
  X(cnvDrill2a) X(cnvDrill2b) X(TxtQ7) X(cnvDrill2c) X(TxtQ8) X(cnvDrill2d) X(btnRepeat) X(cnvDrill2e) X(TxtQ9)    \
  X(cnvDrill2f) X(cnvDrill2g) X(cnvDrill2l) X(cnvDrill2i) X(cnvDrill2m) X(cnvDrill2n) X(TxtQ6) X(TxtQ10)           \
  X(ThrDrill2Repeat) X(ThrRight1) X(ThrWrong1) X(ThrDrill2Reload) X(btnExit2_2) X(ThrDrill2Out1)                   \
  X(CnvCredits) X(ThrCredits)
// clang-format on

#define LAYOUT_ID_ENUMERATOR(id) id,
enum class ControlId : uint16_t { LAYOUT_CONTROL_IDS(LAYOUT_ID_ENUMERATOR) };
#undef LAYOUT_ID_ENUMERATOR

// The enumerators' own spelling, position for position, for messages and for the check below.
#define LAYOUT_ID_STRING(id) std::string_view(#id),
inline constexpr std::array kControlIdNames{LAYOUT_CONTROL_IDS(LAYOUT_ID_STRING)};
#undef LAYOUT_ID_STRING
#undef LAYOUT_CONTROL_IDS

static_assert(kControlIdNames.size() == kControls.size(), "one ControlId per table entry");

constexpr const ControlSpec& spec(ControlId id) { return kControls[static_cast<std::size_t>(id)]; }
constexpr std::string_view idName(ControlId id) { return kControlIdNames[static_cast<std::size_t>(id)]; }

// Position of the first entry with this name, or -1.
constexpr int find(std::string_view name) {
  for (std::size_t i = 0; i < kControls.size(); ++i)
    if (kControls[i].name == name) return static_cast<int>(i);
  return -1;
}

// Position of the entry with this name and member index (kNoIndex for a control outside any set), or -1.
constexpr int find(std::string_view name, int32_t index) {
  for (std::size_t i = 0; i < kControls.size(); ++i)
    if (kControls[i].name == name && kControls[i].index == index) return static_cast<int>(i);
  return -1;
}

namespace detail {

// Each enumerator spells its entry's name, with "_" and the index for a set member.
constexpr bool idsMatchEntries() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const ControlSpec& c = kControls[i];
    std::string_view id = kControlIdNames[i];
    if (c.number != static_cast<int>(i) + 1) return false;
    if (c.index == kNoIndex) {
      if (id != c.name) return false;
    } else {
      if (c.index < 0 || c.index > 9) return false;
      if (id.size() != c.name.size() + 2 || id.substr(0, c.name.size()) != c.name) return false;
      if (id[c.name.size()] != '_' || id[c.name.size() + 1] != static_cast<char>('0' + c.index)) return false;
    }
  }
  return true;
}

}  // namespace detail

static_assert(detail::idsMatchEntries(), "ControlId enumerators and table entries must agree, in order");

constexpr std::string_view eventName(Event e) {
  switch (e) {
    case Event::MouseDown: return "MouseDown";
    case Event::Run: return "Run";
    case Event::Stop: return "Stop";
    case Event::Paint: return "Paint";
    case Event::None: break;
  }
  return "";
}

// The method of MAIN bound to the control's event ("btnHolNext_MouseDown", "ThrHol1_Run"); empty if none.
// All members of a set share their set's handler.
inline std::string handlerName(const ControlSpec& c) {
  if (c.event == Event::None) return {};
  std::string h(c.name);
  h += '_';
  h += eventName(c.event);
  return h;
}

// The page canvas of each page of PagePanel1, by page number: the full-window canvas that shows the page's
// picture.
inline constexpr std::array<ControlId, kPanelCount> kPageCanvas{
    ControlId::cnvStartsplash, ControlId::cnvMain, ControlId::cnvExit,   ControlId::cnvHol,    ControlId::cnvPronun,
    ControlId::CnvDrill1,      ControlId::CnvScore, ControlId::CnvDrill2, ControlId::CnvCredits,
};

// The nine control sets, in the order their first members are made. templateIndex is the index of the member
// made first (whose property list is the set's template): 1 for btnCurses, 0 for the others.
struct ControlSetSpec {
  std::string_view name;
  int memberCount;
  std::string_view handler;
  int32_t templateIndex;
};

inline constexpr std::array<ControlSetSpec, 9> kControlSets{{
    {"btnExit2", 4, "btnExit2_MouseDown", 0},
    {"btnExit", 2, "btnExit_MouseDown", 0},
    {"btnPhrases", 3, "btnPhrases_MouseDown", 0},
    {"btnCommands", 4, "btnCommands_MouseDown", 0},
    {"btnFood", 4, "btnFood_MouseDown", 0},
    {"btnWepons", 3, "btnWepons_MouseDown", 0},
    {"btnRituals", 2, "btnRituals_MouseDown", 0},
    {"btnMyts", 5, "btnMyts_MouseDown", 0},
    {"btnCurses", 2, "btnCurses_MouseDown", 1},
}};

// Whether a name is that of a control set.
constexpr bool isControlSet(std::string_view name) {
  for (const ControlSetSpec& s : kControlSets)
    if (s.name == name) return true;
  return false;
}

// The 37 thread controls, in creation order.
inline constexpr std::array<ControlId, 37> kThreadControls = [] {
  std::array<ControlId, 37> out{};
  std::size_t k = 0;
  for (std::size_t i = 0; i < kControls.size(); ++i)
    if (kControls[i].kind == Kind::Thread) out[k++] = static_cast<ControlId>(i);
  return out;
}();

inline constexpr std::array<std::string_view, 37> kThreadNames = [] {
  std::array<std::string_view, 37> out{};
  for (std::size_t i = 0; i < kThreadControls.size(); ++i) out[i] = spec(kThreadControls[i]).name;
  return out;
}();

}  // namespace layout
