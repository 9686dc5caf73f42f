// The random source.
#include "platform/core/random.h"

#include <algorithm>
#include <utility>

namespace pf {

Random& Random::get() {
  static Random instance;
  return instance;
}

int Random::InRange(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  if (!script_.empty()) {
    const int v = script_.front();
    script_.pop_front();
    return std::clamp(v, lo, hi);
  }
  // Rejection sampling keeps every value equally likely: draws at or above the largest multiple of the range
  // size are thrown away.
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;  // at most 2^32
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r = gen_();
  while (r >= limit) r = gen_();
  return int(int64_t(lo) + int64_t(r % span));
}

void Random::seed(uint64_t s) { gen_.seed(s); }

void Random::script(std::deque<int> values) { script_ = std::move(values); }

}  // namespace pf
