#include "shell/video.h"

#include "platform/files/folder_item.h"
#include "shell/main_window.h"

namespace talvore {

namespace {
constexpr char kVideoFolder[] = "/Volumes/Untitled/AVI/";
}  // namespace

pf::MoviePtr openDiscVideo(const std::string& fileName) {
  pf::FolderItemPtr file = pf::GetDataItem(kVideoFolder, fileName);
  return file ? file->OpenAsMovie() : nullptr;
}

void waitVideo(pf::Thread& me, class MAIN& w) {
  while (w.runvideo == 1) {
    me.Sleep(200);
    pf::yieldThread();
  }
}

bool playVideo(pf::Thread& me, class MAIN& w, pf::MoviePlayer& player, const std::string& fileName) {
  // The flag is up before the movie starts, so that a Stop at any moment after Play ends the wait.
  w.runvideo = 1;
  pf::MoviePtr movie = openDiscVideo(fileName);
  if (!movie) return false;
  player.Visible(true);
  player.Movie(movie);
  player.Play();
  waitVideo(me, w);
  return true;
}

}  // namespace talvore
