// The 34 sound buttons of the pronunciation page: what sets one apart from another.
#pragma once

#include <array>
#include <string_view>

#include "shell/control_names.h"
#include "shell/cues.h"
#include "shell/media.h"

namespace talvore::pronunciation {

// One sound button: its highlight picture (the media item it shows while selected) and the four files of its sound
// on the content disc, bare names: the recording and the second recording in "WAV", the example video in "AVI" and
// the two-line explanation in "TXTFILES". The button's place on the page is the control table's.
struct PhonemeEntry {
  CanvasName button;
  PictureItem highlight;
  std::string_view recording;
  std::string_view video;
  std::string_view text;
  std::string_view secondRecording;
};

// In button order, btnP01 first. The last button has the recording "P34.WAV" but shares its explanation and its
// video with btnP32; seven videos serve two buttons each.
inline constexpr std::array<PhonemeEntry, 34> kPhonemes{{
    {"btnP01", media::b, "P01.WAV", "B002.AVI", "P01.TXT", "P001T.WAV"},
    {"btnP02", media::ch, "P02.WAV", "R005.AVI", "P02.TXT", "P002T.WAV"},
    {"btnP03", media::D, "P03.WAV", "C007.AVI", "P03.TXT", "P003T.WAV"},
    {"btnP04", media::gh, "P04.WAV", "U002.AVI", "P04.TXT", "P004T.WAV"},
    {"btnP05", media::H, "P05.WAV", "B001.AVI", "P05.TXT", "P005T.WAV"},
    {"btnP06", media::j, "P06.WAV", "B006.AVI", "P06.TXT", "P006T.WAV"},
    {"btnP07", media::ibmp, "P07.WAV", "R004.AVI", "P07.TXT", "P007T.WAV"},
    {"btnP08", media::m, "P08.WAV", "M012.AVI", "P08.TXT", "P008T.WAV"},
    {"btnP09", media::nbmp, "P09.WAV", "CU005.AVI", "P09.TXT", "P009T.WAV"},
    {"btnP10", media::ng, "P10.WAV", "U003.AVI", "P10.TXT", "P010T.WAV"},
    {"btnP11", media::P, "P11.WAV", "W014.AVI", "P11.TXT", "P011T.WAV"},
    {"btnP12", media::q_min, "P12.WAV", "M001.AVI", "P12.TXT", "P012T.WAV"},
    {"btnP13", media::Q, "P13.WAV", "U004.AVI", "P13.TXT", "P013T.WAV"},
    {"btnP14", media::r, "P14.WAV", "U012.AVI", "P14.TXT", "P014T.WAV"},
    {"btnP15", media::S, "P15.WAV", "W010.AVI", "P15.TXT", "P015T.WAV"},
    {"btnP16", media::t, "P16.WAV", "FD002.AVI", "P16.TXT", "P016T.WAV"},
    {"btnP17", media::tlh, "P17.WAV", "U003.AVI", "P17.TXT", "P017T.WAV"},
    {"btnP18", media::v, "P18.WAV", "CU002.AVI", "P18.TXT", "P018T.WAV"},
    {"btnP19", media::w, "P19.WAV", "FD015.AVI", "P19.TXT", "P019T.WAV"},
    {"btnP20", media::ybmp, "P20.WAV", "FD005.AVI", "P20.TXT", "P020T.WAV"},
    {"btnP21", media::abmp, "P21.WAV", "C007.AVI", "P21.TXT", "P021T.WAV"},
    {"btnP22", media::ebmp, "P22.WAV", "CU002.AVI", "P22.TXT", "P022T.WAV"},
    {"btnP23", media::lmaiusc, "P23.WAV", "U010.AVI", "P23.TXT", "P023T.WAV"},
    {"btnP24", media::obmp, "P24.WAV", "B001.AVI", "P24.TXT", "P024T.WAV"},
    {"btnP25", media::ubmp, "P25.WAV", "W009.AVI", "P25.TXT", "P025T.WAV"},
    {"btnP26", media::aw, "P26.WAV", "105.AVI", "P26.TXT", "P026T.WAV"},
    {"btnP27", media::ay, "P27.WAV", "R005.AVI", "P27.TXT", "P027T.WAV"},
    {"btnP28", media::ew, "P28.WAV", "106.AVI", "P28.TXT", "P028T.WAV"},
    {"btnP29", media::ey, "P29.WAV", "M012.AVI", "P29.TXT", "P029T.WAV"},
    {"btnP30", media::lw, "P30.WAV", "R013.AVI", "P30.TXT", "P030T.WAV"},
    {"btnP31", media::ly, "P31.WAV", "B003.AVI", "P31.TXT", "P031T.WAV"},
    {"btnP32", media::oy, "P32.WAV", "R009.AVI", "P32.TXT", "P032T.WAV"},
    {"btnP33", media::uy, "P33.WAV", "B004.AVI", "P33.TXT", "P033T.WAV"},
    {"btnP34", media::apostro, "P34.WAV", "R009.AVI", "P32.TXT", "APOST.WAV"},
}};

}  // namespace talvore::pronunciation
