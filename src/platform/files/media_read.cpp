// The one door through which movies and streamed sounds read their files, and how their players take what was read.
#include "platform/files/media_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pf {
namespace {

// A file as the system knows it, whatever name or descriptor it was opened by.
using FileKey = std::pair<dev_t, ino_t>;

// The turns of the reads of one file. It exists while a read of the file is under way or waits for its turn.
struct FileTurns {
  std::condition_variable cv;  // a read returned, or a waiting reader gave up
  bool busy = false;           // a read is under way
  int64_t since = 0;           // when it began
  int64_t lastByte = 0;        // when a read of the file last returned bytes
  uint64_t tickets = 0;
  std::vector<uint64_t> queue;  // the readers waiting, in the order they came (a few at most)
};

// Never destroyed: a reader thread may still be inside a read while the program exits.
struct Registry {
  std::mutex mu;
  std::map<FileKey, FileTurns> files;
};
Registry& registry() {
  static Registry& r = *new Registry;
  return r;
}

std::mutex& hookMutex() {
  static std::mutex& mu = *new std::mutex;
  return mu;
}

std::shared_ptr<const MediaReadHook>& hookSlot() {
  static auto& hook = *new std::shared_ptr<const MediaReadHook>;
  return hook;
}

std::atomic<bool> gHooked{false};
std::atomic<MediaReading> gReading{MediaReading::Waiting};
std::atomic<int> gStallMs{3000};

bool keyOf(int fd, FileKey& key) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  key = {st.st_dev, st.st_ino};
  return true;
}

ssize_t plainRead(int fd, void* out, size_t n, uint64_t offset) {
  if (gHooked.load(std::memory_order_acquire)) {
    std::shared_ptr<const MediaReadHook> hook;
    {
      std::lock_guard lk(hookMutex());
      hook = hookSlot();
    }
    if (hook) return (*hook)(fd, out, n, offset);
  }
  for (;;) {
    const ssize_t got = ::pread(fd, out, n, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : got;
  }
}

// Whether the read under way has gone the stall limit.
bool hangs(const FileTurns& t, int64_t now) { return t.busy && now - t.since >= mediaStallMs(); }
bool full(const FileTurns& t) { return t.queue.size() >= size_t(kMaxMediaWaiters); }
bool stuck(const FileTurns& t, int64_t now) { return hangs(t, now) || full(t); }

bool stuckKey(const FileKey& key) {
  Registry& r = registry();
  std::lock_guard lk(r.mu);
  const auto it = r.files.find(key);
  return it != r.files.end() && stuck(it->second, mediaNowMs());
}

// Forgets the file's turns once nobody reads or waits.
void release(Registry& r, std::map<FileKey, FileTurns>::iterator it) {
  if (!it->second.busy && it->second.queue.empty()) r.files.erase(it);
}

// Waits for the reader's turn at the file. False when it gives up: the read under way has gone the stall limit,
// or too many wait already.
bool awaitTurn(std::unique_lock<std::mutex>& lk, FileTurns& t, std::atomic<int64_t>* activity) {
  if (!t.busy && t.queue.empty()) return true;
  if (full(t)) return false;
  const uint64_t ticket = ++t.tickets;
  t.queue.push_back(ticket);
  int64_t seen = t.lastByte;
  for (;;) {
    if (!t.busy && t.queue.front() == ticket) {
      t.queue.erase(t.queue.begin());
      return true;
    }
    const int64_t now = mediaNowMs();
    if (hangs(t, now)) {
      t.queue.erase(std::find(t.queue.begin(), t.queue.end(), ticket));
      t.cv.notify_all();  // the next in line may be first now
      return false;
    }
    if (activity && t.lastByte != seen) {
      seen = t.lastByte;
      activity->store(seen, std::memory_order_relaxed);
    }
    const int64_t left = t.busy ? t.since + mediaStallMs() - now : 100;
    t.cv.wait_for(lk, std::chrono::milliseconds(std::clamp<int64_t>(left, 1, 100)));
  }
}

}  // namespace

int64_t mediaNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ssize_t readMediaAt(int fd, void* out, size_t n, uint64_t offset, std::atomic<int64_t>* activity) {
  n = std::min(n, kMediaReadBlock);
  FileKey key;
  if (!keyOf(fd, key)) return -1;
  Registry& r = registry();
  std::unique_lock lk(r.mu);
  auto it = r.files.try_emplace(key).first;
  FileTurns& t = it->second;
  if (!awaitTurn(lk, t, activity)) {
    release(r, it);
    errno = EIO;
    return -1;
  }
  t.busy = true;
  t.since = mediaNowMs();
  lk.unlock();
  const ssize_t got = plainRead(fd, out, n, offset);
  lk.lock();
  t.busy = false;
  if (got > 0) t.lastByte = mediaNowMs();
  t.cv.notify_all();
  release(r, it);
  return got;
}

bool mediaFileStuck(int fd) {
  FileKey key;
  return keyOf(fd, key) && stuckKey(key);
}

bool mediaFileStuck(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && stuckKey({st.st_dev, st.st_ino});
}

void setMediaReadHook(MediaReadHook hook) {
  std::lock_guard lk(hookMutex());
  hookSlot() = hook ? std::make_shared<const MediaReadHook>(std::move(hook)) : nullptr;
  gHooked.store(hookSlot() != nullptr, std::memory_order_release);
}

void setMediaReading(MediaReading how) { gReading.store(how); }
MediaReading mediaReading() { return gReading.load(); }

void setMediaStallMs(int ms) { gStallMs.store(ms > 0 ? ms : 1); }
int mediaStallMs() { return gStallMs.load(); }

}  // namespace pf
