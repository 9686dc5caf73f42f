// The one random source. Tests seed it or give it a script of values.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace pf {

class Random {
 public:
  static Random& get();
  // A whole number from lo to hi, both included. A scripted value (clamped into range) is used first.
  int InRange(int lo, int hi);
  void seed(uint64_t s);
  void script(std::deque<int> values);

 private:
  std::mt19937_64 gen_{20261214};
  std::deque<int> script_;
};

}  // namespace pf
