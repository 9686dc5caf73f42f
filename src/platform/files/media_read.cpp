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
  std::condition_variable cv;  // a read began or returned, or a waiting reader gave up or was stopped
  bool busy = false;           // a read is under way
  int64_t since = 0;           // when it began
  uint64_t tickets = 0;
  struct Waiter {
    uint64_t ticket;
    MediaReader* reader;  // nil for a read that nobody watches
  };
  std::vector<Waiter> queue;  // the reads waiting, in the order they came (a few, as starts are capped)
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

FileKey keyOf(const MediaFile& f) { return {f.dev, f.ino}; }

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

// Whether the file's turns satisfy `test`; a file nobody reads satisfies none.
template <class Test>
bool turnsAre(const FileKey& key, Test test) {
  Registry& r = registry();
  std::lock_guard lk(r.mu);
  const auto it = r.files.find(key);
  return it != r.files.end() && test(it->second, mediaNowMs());
}

bool stuckKey(const FileKey& key) { return turnsAre(key, hangs); }
bool refusesKey(const FileKey& key) {
  return turnsAre(key, [](const FileTurns& t, int64_t now) { return hangs(t, now) || full(t); });
}

bool keyAt(const std::string& path, FileKey& key) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  key = {st.st_dev, st.st_ino};
  return true;
}

// Forgets the file's turns once nobody reads or waits.
void release(Registry& r, std::map<FileKey, FileTurns>::iterator it) {
  if (!it->second.busy && it->second.queue.empty()) r.files.erase(it);
}

void stamp(MediaReader* reader, int64_t ms) {
  if (reader) reader->activity.store(ms, std::memory_order_relaxed);
}

// Waits for the read's turn at the file. 0 when it has it; else why not: EIO when the read under way has gone the
// stall limit, ECANCELED when the reader was stopped.
int awaitTurn(std::unique_lock<std::mutex>& lk, FileTurns& t, MediaReader* reader) {
  if (!t.busy && t.queue.empty()) return 0;
  const uint64_t ticket = ++t.tickets;
  t.queue.push_back({ticket, reader});
  if (t.busy) stamp(reader, t.since);
  for (;;) {
    int why = 0;
    if (reader && reader->stopped.load(std::memory_order_acquire))
      why = ECANCELED;
    else if (hangs(t, mediaNowMs()))
      why = EIO;
    else if (!t.busy && t.queue.front().ticket == ticket)
      break;
    if (why != 0) {
      t.queue.erase(std::find_if(t.queue.begin(), t.queue.end(), [&](const auto& w) { return w.ticket == ticket; }));
      t.cv.notify_all();  // the next in line may be first now
      return why;
    }
    const int64_t left = t.busy ? t.since + mediaStallMs() - mediaNowMs() : 100;
    t.cv.wait_for(lk, std::chrono::milliseconds(std::clamp<int64_t>(left, 1, 100)));
  }
  t.queue.erase(t.queue.begin());
  return 0;
}

ssize_t readInTurn(const MediaFile& file, void* out, size_t n, uint64_t offset, MediaReader* reader) {
  Registry& r = registry();
  std::unique_lock lk(r.mu);
  auto it = r.files.try_emplace(keyOf(file)).first;
  FileTurns& t = it->second;
  if (const int why = awaitTurn(lk, t, reader); why != 0) {
    release(r, it);
    errno = why;
    return -1;
  }
  t.busy = true;
  t.since = mediaNowMs();
  // The file answers as long as its reads begin: the reader, and every reader waiting behind it, goes by the clock
  // of the read under way, the one that says when the file is stuck.
  stamp(reader, t.since);
  for (const auto& w : t.queue) stamp(w.reader, t.since);
  lk.unlock();
  ssize_t got = -1;
  int error = 0;
  try {
    got = plainRead(file.fd, out, n, offset);
    error = errno;
  } catch (...) {
    got = -1;
    error = EIO;
  }
  lk.lock();
  t.busy = false;
  if (got > 0) stamp(reader, mediaNowMs());
  t.cv.notify_all();
  release(r, it);
  if (got < 0) errno = error != 0 ? error : EIO;
  return got;
}

}  // namespace

int64_t mediaNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void MediaReader::wake() {
  // It may wait for its turn at any file: wake the waiters of them all (they are few).
  Registry& r = registry();
  std::lock_guard lk(r.mu);
  for (auto& [key, turns] : r.files) turns.cv.notify_all();
}

ssize_t readMediaAt(const MediaFile& file, void* out, size_t n, uint64_t offset, MediaReader* reader) {
  if (reader && reader->stopped.load(std::memory_order_acquire)) {
    errno = ECANCELED;
    return -1;
  }
  if (!file.valid()) {
    errno = EBADF;
    return -1;
  }
  try {
    return readInTurn(file, out, std::min(n, kMediaReadBlock), offset, reader);
  } catch (...) {  // no memory for the file's turns, or a lock the system would not give
    errno = ENOMEM;
    return -1;
  }
}

bool mediaFileStuck(const std::string& path) {
  FileKey key;
  return keyAt(path, key) && stuckKey(key);
}

bool mediaFileTakesReader(const MediaFile& file) { return file.valid() && !refusesKey(keyOf(file)); }

bool mediaFileTakesReader(const std::string& path) {
  FileKey key;
  return !keyAt(path, key) || !refusesKey(key);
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
