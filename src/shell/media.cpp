#include "shell/media.h"

#include "platform/files/folder_item.h"

namespace talvore::media {

namespace {

// A picture is held only while someone uses it (a canvas shows it, a thread is about to): the catalogue keeps
// its file, a few kilobytes, and opens it again from those bytes when it is asked for after everyone let it go.
// Nobody can tell the difference: whoever still holds the picture gets the very same object, and the file is
// never read again once it opened, as if the decoded picture had been kept.
struct PictureItem {
  const char* file;
  std::weak_ptr<pf::Picture> pic;
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // the file, once it opened

  pf::PicturePtr get() {
    if (pf::PicturePtr held = pic.lock()) return held;
    if (!bytes) {
      pf::FolderItemPtr folder = pf::ResourcesFolder();
      if (!folder) return nullptr;
      pf::FolderItemPtr item = folder->Child(file);
      auto read = item ? item->ReadMediaBytes() : std::nullopt;
      if (!read || read->empty()) return nullptr;
      auto kept = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
      pf::PicturePtr opened = pf::openBmp(kept);
      if (!opened) return nullptr;
      bytes = std::move(kept);
      pic = opened;
      return opened;
    }
    pf::PicturePtr opened = pf::openBmp(bytes);
    pic = opened;
    return opened;
  }
  void reset() {
    pic.reset();
    bytes.reset();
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

#define PICTURE(item, file) PictureItem item##_item{file, {}, nullptr};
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
#define PICTURE(item, file) item##_item.reset();
#define SOUND(item, file)         \
  item##_item.permaSound.reset(); \
  item##_item.loaded = false;
#include "shell/media.def"
#undef PICTURE
#undef SOUND
}

}  // namespace talvore::media
