// The two trees the generator writes.
#pragma once

#include "art.h"
#include "output.h"
#include "speech.h"

namespace demogen {

// The application's resources folder: 84 pictures and 11 sounds. Returns the number of files that failed.
int writeResources(const Tree& out, Artist& artist);

// The content disc: DATAFILE, TXTFILES, FIN_IMS2, WAV and AVI. Speech and video encoding run on `threads`
// threads. Returns the number of files that failed.
int writeDisc(const Tree& out, Artist& artist, const Voice& voice, int threads);

}  // namespace demogen
