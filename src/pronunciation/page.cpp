/*
 * Gives the pronunciation page's sequences the idle test over eight of their threads and a way to
 * open the page's recordings from the disc's WAV folder.
 */
#include "pronunciation/page.h"

#include <array>

#include "platform/files/folder_item.h"
#include "shell/control_names.h"
#include "shell/main_window.h"

namespace talvore::pronunciation {

bool pageIdle(class MAIN& w) {
  // Asked in this order; the first that runs ends the test.
  static constexpr std::array<ThreadName, 8> kGuard{"ThrPhonePlayer1", "ThrPhoneOut",     "ThrPhoneIn",
                                                    "ThrPhoneOut2",    "ThrPhonePlayer2", "ThrPhonePlayer3",
                                                    "ThrPhonePlayer4", "ThrStop2"};
  for (ThreadName name : kGuard) {
    // Any state other than kNotRunning counts as running, so the loop stops at the first such
    // thread and the rest are never asked.
    if (w.thr(name).State() != pf::Thread::kNotRunning) return false;
  }
  return true;
}

pf::SoundPtr openRecording(const std::string& name) {
  // The bare name is joined to the folder, e.g. "P01.WAV" from kPhonemes; with no folder item no
  // open is tried and the result is nullptr.
  pf::FolderItemPtr file = pf::GetDataItem("/Volumes/Untitled/WAV/", name);
  return file ? file->OpenAsSound() : nullptr;
}

}  // namespace talvore::pronunciation
