// How many objects of a kind are alive: a member that counts itself, for the tests and figures that show that
// pictures, sounds and movies do not pile up while the course runs.
#pragma once

#include <atomic>
#include <cstdint>

namespace pf {

template <class Owner>
class LiveCount {
 public:
  LiveCount() { n_.fetch_add(1, std::memory_order_relaxed); }
  LiveCount(const LiveCount&) : LiveCount() {}
  LiveCount& operator=(const LiveCount&) { return *this; }
  ~LiveCount() { n_.fetch_sub(1, std::memory_order_relaxed); }

  // The number of Owner objects alive now.
  static int64_t live() { return n_.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<int64_t> n_{0};
};

}  // namespace pf
