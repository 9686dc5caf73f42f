// Files: folder items, text input, the content-disc resolver and the resources folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/media/sound.h"

namespace pf {

class TextInputStream;
class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

// A path in the file system that may or may not exist. Every Open* returns nil for whatever it cannot open:
// a missing file, a directory, a FIFO or device, an unreadable, empty, truncated or corrupt file. Never throws.
class FolderItem {
 public:
  explicit FolderItem(std::string resolvedPath) : path_(std::move(resolvedPath)) {}

  // The real path in this machine's file system.
  const std::string& path() const { return path_; }
  bool Exists() const;
  bool Directory() const;

  // The item `name` in this folder. `name` is one path component; a name not found exactly is looked up
  // case-insensitively. nil for a name with '/', ".", "..", a NUL or other control characters, or empty.
  FolderItemPtr Child(const std::string& name) const;

  PicturePtr OpenAsPicture() const;  // BMP
  // The whole file, for a caller that keeps it to open it again (at most the size a picture or sound may have);
  // nothing for what OpenAsPicture could not read.
  std::optional<std::vector<uint8_t>> ReadMediaBytes() const;
  // WAV; the sound is named after the file's name. A long one is streamed: only its header is read here (on the
  // caller's thread), its samples by a reader thread as it plays (see media_read.h).
  SoundPtr OpenAsSound() const;
  // AVI. Read on a thread of its own while the caller waits, at most until the reading goes the stall limit
  // without a byte (see media_read.h).
  MoviePtr OpenAsMovie() const;
  // A regular file of at most 1 MiB; nil otherwise.
  std::unique_ptr<TextInputStream> OpenAsTextFile() const;

 private:
  std::string path_;
};

class TextInputStream {
 public:
  explicit TextInputStream(std::string bytes) : bytes_(std::move(bytes)) {}
  // The whole rest of the file, as bytes.
  std::string ReadAll();
  void Close() { closed_ = true; }

 private:
  std::string bytes_;
  bool closed_ = false;
};

// `GetFolderItem` with a POSIX path. A path under "/Volumes/<label>/" goes through the disc resolver; every
// component is looked up case-insensitively where it is not found exactly. Never nil for a non-empty absolute path.
FolderItemPtr GetFolderItem(const std::string& path);

// The item `name`, read from the disc's own data, in the folder `folderPath` (a POSIX path as for GetFolderItem).
// nil unless `name` is one safe path component.
FolderItemPtr GetDataItem(const std::string& folderPath, const std::string& name);

// True for a name that is one path component: not empty, no '/', not "." or "..", no control characters.
bool isSafeComponent(const std::string& name);

// The disc resolver. The root that holds volume folders, in this order: the one a test injected; the folder
// named by TALVORE_VOLUMES; "/Volumes"; else a mount point in /proc/self/mounts whose last component is the label.
void setVolumesRoot(std::optional<std::string> root);
// The real folder of the volume `label`, or nullopt.
std::optional<std::string> resolveVolume(const std::string& label);

// The resources folder: "Resources" beside the folder of the executable (from /proc/self/exe), unless a test
// injected another.
void setResourcesFolder(std::optional<std::string> path);
// nil only when the executable's own path cannot be read.
FolderItemPtr ResourcesFolder();

// The mount point, in the text of a mounts table (/proc/self/mounts), whose last component is `label`: an exact
// match first, else one that differs in ASCII case only. The table's octal escapes ("\040" for a space) are
// decoded. nullopt when there is none.
std::optional<std::string> mountPointForLabel(const std::string& mountsText, const std::string& label);

// Path helpers shared by the sources of this folder.
namespace files {
bool isDirectory(const std::string& path);
// `dir` + "/" + `name`, without doubling the slash of the root.
std::string joinPath(const std::string& dir, const std::string& name);
// The name of the entry of `dir` that `name` stands for: `name` itself if such an entry exists, else the entry
// that equals it in ASCII case folding (the first in byte order when several do), else `name` unchanged.
std::string matchEntry(const std::string& dir, const std::string& name);
// `base` followed by the components of `rest`, each matched with matchEntry. Empty components and "." are
// skipped; ".." goes up one component but never above `base`.
std::string resolveUnder(const std::string& base, const std::string& rest);
// The folder of the volume `label`: what resolveVolume finds, else where it would be (under the injected root,
// or "/Volumes"), so that the items under it simply do not exist.
std::string volumeFolderOrFallback(const std::string& label);
}  // namespace files

}  // namespace pf
