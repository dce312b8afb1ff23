#pragma once
// The one seeded random source of a run, so that a run can be replayed.
// The generator and the mapping to ranges are our own, so the numbers are
// the same on every standard library.

#include <cstdint>

namespace mb {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next_u64();
  double value01();                           // [0, 1)
  float range(float min, float max);          // [min, max]
  int range_int(int minInclusive, int maxExclusive);

 private:
  uint64_t state_[4]{};
};

}  // namespace mb
