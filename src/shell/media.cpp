#include "shell/media.h"

#include "platform/files/folder_item.h"

namespace talvore::media {

namespace {

struct PictureItem {
  const char* file;
  pf::PicturePtr pic;

  pf::PicturePtr get() {
    if (pic) return pic;
    pf::FolderItemPtr folder = pf::ResourcesFolder();
    if (!folder) return nullptr;
    pf::FolderItemPtr item = folder->Child(file);
    pic = item ? item->OpenAsPicture() : nullptr;
    return pic;
  }
};

struct SoundItem {
  const char* file;
  bool loaded = false;
  pf::SoundPtr permaSound;

  pf::SoundPtr get() {
    if (loaded) return permaSound;
    loaded = true;
    pf::FolderItemPtr folder = pf::ResourcesFolder();
    if (!folder) return nullptr;
    pf::FolderItemPtr item = folder->Child(file);
    permaSound = item ? item->OpenAsSound() : nullptr;
    return permaSound;
  }
  void release() { permaSound.reset(); }
};

#define PICTURE(item, file) PictureItem item##_item{file, nullptr};
#define SOUND(item, file) SoundItem item##_item{file, false, nullptr};
#include "shell/media.def"
#undef PICTURE
#undef SOUND

}  // namespace

#define PICTURE(item, file) \
  pf::PicturePtr item() { return item##_item.get(); }
#define SOUND(item, file) \
  pf::SoundPtr item() { return item##_item.get(); }
#include "shell/media.def"
#undef PICTURE
#undef SOUND

pf::PicturePtr pictureByName(std::string_view name) {
#define PICTURE(item, file) \
  if (name == #item) return item();
#define SOUND(item, file)
#include "shell/media.def"
#undef PICTURE
#undef SOUND
  return nullptr;
}

void releaseSounds() {
  COMP2_item.release();
  RECONMOD_item.release();
  RECON01_item.release();
  RECON05_item.release();
  RECON02_item.release();
  RECON10_item.release();
  CHIRP_item.release();
  music01_item.release();
  COMP1_item.release();
  COMP4_item.release();
  MUSIC_item.release();
}

void resetForTests() {
#define PICTURE(item, file) item##_item.pic.reset();
#define SOUND(item, file)         \
  item##_item.permaSound.reset(); \
  item##_item.loaded = false;
#include "shell/media.def"
#undef PICTURE
#undef SOUND
}

}  // namespace talvore::media
