/*
 * Expands one seed into four state words and maps the generator's 64-bit outputs to doubles,
 * floats and ints.
 */
#include "platform/runtime/random.h"

namespace mb {

// xoshiro256** seeded through splitmix64: small, fast and fully specified.
static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Random::reseed(uint64_t seed) {
  // splitmix advances `seed` by reference, so the four words differ, even for seed 0.
  for (uint64_t& s : state_) s = splitmix(seed);
}

uint64_t Random::next_u64() {
  uint64_t result = rotl(state_[1] * 5, 7) * 9;
  uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

double Random::value01() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

// Narrowing a value just below 1 to float can round up to 1, so `max` is reachable.
float Random::range(float min, float max) { return min + static_cast<float>(value01()) * (max - min); }

int Random::range_int(int minInclusive, int maxExclusive) {
  // An empty range draws nothing, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(next_u64() % span);
}

}  // namespace mb
