// The one door through which movies and streamed sounds read their files, and how their players take what was read.
#include "platform/files/media_read.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

namespace pf {
namespace {

// Never destroyed: a reader thread may still be inside a read while the program exits.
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

}  // namespace

ssize_t readMediaAt(int fd, void* out, size_t n, uint64_t offset) {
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
