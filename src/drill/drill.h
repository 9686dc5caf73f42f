// What the drill's sequences share: pictures and recordings from the content disc, the cut-outs, the idle guards
// of its pages, the score meter and the drill's fresh start.
#pragma once

#include <span>
#include <string>

#include "drill/pieces.h"
#include "platform/core/event_loop.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"
#include "platform/ui/controls.h"

namespace talvore {
class MAIN;
}

namespace talvore::drill {

inline constexpr char kWavFolder[] = "/Volumes/Untitled/WAV/";
inline constexpr char kPictureFolder[] = "/Volumes/Untitled/FIN_IMS2/";

// The picture `name` in the category's picture folder `folder` (as loadimagepath gives it). nil when there is no
// folder (no category chosen) or the picture cannot be opened.
pf::PicturePtr openPicture(const std::string& folder, const std::string& name);
// A recording of the disc's "WAV" folder, named by the disc's own data: nil unless the name is one plain file
// name of that folder and opens as a sound.
pf::SoundPtr openRecording(const std::string& name);

// A new 16-bit picture of the cut's size holding that rectangle of `source`, unscaled; nil without a source.
pf::PicturePtr cutOut(const pf::PicturePtr& source, Cut cut);
// Makes the cut-out the canvas's backdrop; without a source the canvas keeps what it shows.
void showCutOut(pf::Canvas& canvas, const pf::PicturePtr& source, Cut cut);

// The picture area of a drill page piece.
pf::Canvas& area(class MAIN& w, const Piece& piece);
// Lays the pieces, each cut again from a freshly opened drill picture (`folder` + `file`), each followed by its
// pause. A picture that cannot be opened leaves its area as it is; the pauses stay.
void layPieces(class MAIN& w, pf::Thread& me, std::span<const Piece> pieces, const std::string& folder,
               const std::string& file);
// Clears the pieces' areas one after the other, each followed by its pause; `lastPauseMs` (when not negative)
// replaces the last one's.
void clearPieces(class MAIN& w, pf::Thread& me, std::span<const Piece> pieces, int lastPauseMs = -1);

// Plays the sound (if there is one) at the volume it has and waits for its end, asking every 200 ms.
void playAndWait(pf::Thread& me, const pf::SoundPtr& sound);

// The idle guards: true when no thread of the page's list runs.
bool drill1Idle(class MAIN& w);
bool drill2Idle(class MAIN& w);
bool scorePageIdle(class MAIN& w);

// The score meter: the bar of wrong answers (green, from the left) and the bar of right answers (red, from the
// right), each framed in black, drawn from the window's meter properties onto the meter's own drawing.
void drawWrongBar(class MAIN& w, pf::Canvas& meter);
void drawRightBar(class MAIN& w, pf::Canvas& meter);
void paintMeter(class MAIN& w, pf::Canvas& meter);
// The meter back to empty: no wrong bar, no right bar.
void resetMeter(class MAIN& w);
// The four counters of the two drill pages show "0".
void zeroCounters(class MAIN& w);

}  // namespace talvore::drill
