// Folder items: paths, the case-insensitive lookup, and opening files as pictures, sounds, movies and text.
#include "platform/files/folder_item.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace pf {

namespace {

constexpr size_t kMaxTextBytes = size_t(1) << 20;   // 1 MiB
constexpr size_t kMaxMediaBytes = size_t(64) << 20;  // 64 MiB
// A sound file larger than this is decoded as it plays rather than whole when it opens: at most a few seconds
// of the loop and a few megabytes for any sound that is decoded whole.
constexpr size_t kStreamSoundBytes = size_t(256) << 10;

bool statRegular(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A descriptor of the regular file at `path` of at most `maxBytes`, or -1. The file is checked before it is
// opened and again once open, non-blocking, so that a FIFO or device put in its place is never read.
int openRegularFile(const std::string& path, size_t maxBytes) {
  struct stat st;
  if (!statRegular(path, st) || uint64_t(st.st_size) > maxBytes) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat fst;
  if (::fstat(fd, &fst) == 0 && S_ISREG(fst.st_mode) && uint64_t(fst.st_size) <= maxBytes) return fd;
  ::close(fd);
  return -1;
}

// The whole content of a regular file of at most `maxBytes` (see openRegularFile), or nothing.
std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, size_t maxBytes) {
  const int fd = openRegularFile(path, maxBytes);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> result;
  struct stat fst;
  if (::fstat(fd, &fst) == 0) {
    std::vector<uint8_t> bytes(size_t(fst.st_size) + 1);
    size_t got = 0;
    bool ok = true;
    for (;;) {
      if (got == bytes.size()) {
        // The file grew while we read it; read on only up to the limit.
        if (bytes.size() > maxBytes) {
          ok = false;
          break;
        }
        bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
      }
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      got += size_t(n);
    }
    if (ok && got <= maxBytes) {
      bytes.resize(got);
      result = std::move(bytes);
    }
  }
  ::close(fd);
  return result;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool isSafeComponent(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool FolderItem::Exists() const {
  struct stat st;
  return !path_.empty() && ::stat(path_.c_str(), &st) == 0;
}

bool FolderItem::Directory() const { return !path_.empty() && files::isDirectory(path_); }

FolderItemPtr FolderItem::Child(const std::string& name) const {
  if (!isSafeComponent(name) || path_.empty()) return nullptr;
  return std::make_shared<FolderItem>(files::joinPath(path_, files::matchEntry(path_, name)));
}

std::optional<std::vector<uint8_t>> FolderItem::ReadMediaBytes() const {
  return readRegularFile(path_, kMaxMediaBytes);
}

PicturePtr FolderItem::OpenAsPicture() const {
  auto bytes = readRegularFile(path_, kMaxMediaBytes);
  if (!bytes || bytes->empty()) return nullptr;
  // Checked whole now, decoded when it is first drawn: a picture of a page not shown yet costs only its file.
  return openBmp(std::move(*bytes));
}

SoundPtr FolderItem::OpenAsSound() const {
  struct stat st;
  if (statRegular(path_, st) && uint64_t(st.st_size) > kStreamSoundBytes) {
    auto stream = WavStream::open(openRegularFile(path_, kMaxMediaBytes));
    if (!stream) return nullptr;
    return Sound::streamed(std::move(stream), baseName(path_));
  }
  auto bytes = readRegularFile(path_, kMaxMediaBytes);
  if (!bytes || bytes->empty()) return nullptr;
  auto samples = decodeWavSamples(std::span<const uint8_t>(bytes->data(), bytes->size()));
  if (!samples) return nullptr;
  return Sound::compact(std::move(samples), baseName(path_));
}

MoviePtr FolderItem::OpenAsMovie() const {
  struct stat st;
  if (!statRegular(path_, st) || st.st_size == 0) return nullptr;
  return Movie::open(path_);
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
  auto bytes = readRegularFile(path_, kMaxTextBytes);
  if (!bytes) return nullptr;
  return std::make_unique<TextInputStream>(std::string(bytes->begin(), bytes->end()));
}

std::string TextInputStream::ReadAll() {
  if (closed_) return {};
  return std::exchange(bytes_, std::string());
}

FolderItemPtr GetFolderItem(const std::string& path) {
  if (path.empty() || path[0] != '/') return nullptr;
  static const std::string kVolumes = "/Volumes/";
  if (path.compare(0, kVolumes.size(), kVolumes) == 0) {
    const size_t end = path.find('/', kVolumes.size());
    const std::string label = path.substr(kVolumes.size(), end == std::string::npos ? end : end - kVolumes.size());
    const std::string rest = end == std::string::npos ? std::string() : path.substr(end);
    if (isSafeComponent(label)) {
      const std::string root = files::volumeFolderOrFallback(label);
      return std::make_shared<FolderItem>(files::resolveUnder(root, rest));
    }
  }
  return std::make_shared<FolderItem>(files::resolveUnder("/", path));
}

FolderItemPtr GetDataItem(const std::string& folderPath, const std::string& name) {
  if (!isSafeComponent(name)) return nullptr;
  FolderItemPtr folder = GetFolderItem(folderPath);
  return folder ? folder->Child(name) : nullptr;
}

}  // namespace pf
