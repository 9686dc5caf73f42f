// The one random source. Tests seed it or give it a script of values.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace pf {

// Draws are the same for a seed on every machine and standard library: the engine is mt19937_64, whose output
// the standard fixes, and the mapping into a range is our own.
class Random {
 public:
  static Random& get();
  // A whole number from lo to hi, both included (the bounds may come in either order). A scripted value
  // (clamped into range) is used first.
  int InRange(int lo, int hi);
  // Restarts the engine from `s`. The script is left as it is.
  void seed(uint64_t s);
  // Replaces the script: these values are returned, in order, by the next calls of InRange.
  void script(std::deque<int> values);
  // How many scripted values are still to be used.
  size_t scriptLeft() const { return script_.size(); }

 private:
  std::mt19937_64 gen_{20261214};
  std::deque<int> script_;
};

}  // namespace pf
