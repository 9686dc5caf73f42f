// The content-disc resolver, the resources folder and the case-insensitive path lookup.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/files/folder_item.h"

namespace pf {

namespace {

// One mutex guards both injected settings (the volumes root and the resources folder); each is a
// function-local static, built on first use.
std::mutex& settingsMutex() {
  static std::mutex mu;
  return mu;
}
std::optional<std::string>& injectedVolumesRoot() {
  static std::optional<std::string> root;
  return root;
}
std::optional<std::string>& injectedResources() {
  static std::optional<std::string> folder;
  return folder;
}

// Folds only ASCII A to Z, so names match case-insensitively for ASCII letters alone and keep
// their length.
std::string foldAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The volume folder `label` inside `root`, when it is a directory.
std::optional<std::string> volumeIn(const std::string& root, const std::string& label) {
  if (root.empty()) return std::nullopt;
  // matchEntry finds the entry's real case, so label "disc1" also finds a folder "DISC1"; an empty
  // root gives nullopt before any lookup.
  const std::string dir = files::joinPath(root, files::matchEntry(root, label));
  if (!files::isDirectory(dir)) return std::nullopt;
  return dir;
}

// Decodes the octal escapes ("\040") with which the mounts table writes spaces, tabs, newlines and backslashes.
std::string decodeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash needs three digits after it, the first at most 3 so the value fits a byte:
    // "\040" gives 4*8 = 32, a space. Anything else is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::string dirName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "prog" gives ".", "/prog" gives "/", "/opt/app/bin/prog" gives "/opt/app/bin".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

namespace files {

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string matchEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  // An entry of the exact name (lstat, so a dangling link counts) is used without reading the
  // directory; with no match at all the name comes back unchanged.
  if (::lstat(joinPath(dir, name).c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return name;
  const std::string folded = foldAscii(name);
  std::string best;
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Among entries that equal the name after folding, the smallest by byte order wins, so the
    // result does not depend on readdir's order.
    if (entry.size() == name.size() && foldAscii(entry) == folded && (!found || entry < best)) {
      best = entry;
      found = true;
    }
  }
  ::closedir(d);
  return found ? best : name;
}

std::string resolveUnder(const std::string& base, const std::string& rest) {
  std::string current = base;
  std::vector<size_t> depths;  // the length of `current` before each component added, for ".."
  size_t from = 0;
  // The bound is inclusive so the component after the last slash is taken; empty components from
  // doubled or trailing slashes are skipped.
  while (from <= rest.size()) {
    size_t slash = rest.find('/', from);
    if (slash == std::string::npos) slash = rest.size();
    const std::string comp = rest.substr(from, slash - from);
    from = slash + 1;
    if (comp.empty() || comp == ".") continue;
    // ".." goes back to the length before the last component added and never above `base`: base
    // "/v", rest "A/../b" gives "/v/b".
    if (comp == "..") {
      if (!depths.empty()) {
        current.resize(depths.back());
        depths.pop_back();
      }
      continue;
    }
    depths.push_back(current.size());
    current = joinPath(current, matchEntry(current, comp));
  }
  return current;
}

std::string volumeFolderOrFallback(const std::string& label) {
  // With no volume found, the path under the injected root or "/Volumes" is still built, though it
  // may not exist.
  if (auto dir = resolveVolume(label)) return *dir;
  std::optional<std::string> root;
  {
    std::lock_guard lock(settingsMutex());
    root = injectedVolumesRoot();
  }
  return joinPath(root ? *root : std::string("/Volumes"), label);
}

}  // namespace files

void setVolumesRoot(std::optional<std::string> root) {
  std::lock_guard lock(settingsMutex());
  injectedVolumesRoot() = std::move(root);
}

// The first mount point whose last component equals the label exactly wins at once; the first
// case-insensitive match is kept in case none does.
std::optional<std::string> mountPointForLabel(const std::string& mountsText, const std::string& label) {
  std::optional<std::string> folded;
  const std::string foldedLabel = foldAscii(label);
  std::istringstream in(mountsText);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    const std::string path = decodeMountField(mountPoint);
    // Skips the root "/" and any mount point that is not absolute.
    if (path.size() < 2 || path[0] != '/') continue;
    const std::string last = path.substr(path.find_last_of('/') + 1);
    if (last == label) return path;
    if (!folded && foldAscii(last) == foldedLabel) folded = path;
  }
  return folded;
}

std::optional<std::string> resolveVolume(const std::string& label) {
  if (!isSafeComponent(label)) return std::nullopt;
  std::optional<std::string> root;
  {
    std::lock_guard lock(settingsMutex());
    root = injectedVolumesRoot();
  }
  // An injected root stands alone, so that tests never see this machine's discs.
  if (root) return volumeIn(*root, label);
  if (const char* env = std::getenv("TALVORE_VOLUMES"); env && *env) {
    if (auto dir = volumeIn(env, label)) return dir;
  }
  if (auto dir = volumeIn("/Volumes", label)) return dir;
  std::ifstream mounts("/proc/self/mounts");
  if (mounts) {
    std::ostringstream text;
    text << mounts.rdbuf();
    // A mount point from the table counts only when it is a directory now.
    if (auto mp = mountPointForLabel(text.str(), label); mp && files::isDirectory(*mp)) return mp;
  }
  return std::nullopt;
}

void setResourcesFolder(std::optional<std::string> path) {
  std::lock_guard lock(settingsMutex());
  injectedResources() = std::move(path);
}

FolderItemPtr ResourcesFolder() {
  {
    std::lock_guard lock(settingsMutex());
    if (injectedResources()) return std::make_shared<FolderItem>(*injectedResources());
  }
  char buf[PATH_MAX];
  // readlink does not terminate the buffer, so the string is built from the count; a failed read
  // gives no folder.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return nullptr;
  const std::string exe(buf, size_t(n));
  // The Resources folder sits beside the executable's folder: "/opt/app/bin/prog" gives
  // "/opt/app/Resources".
  return std::make_shared<FolderItem>(files::joinPath(dirName(dirName(exe)), "Resources"));
}

}  // namespace pf
