// libFuzzer entry: arbitrary bytes through mb::test::fuzz_sound.
//
// Plain mutations mostly break an Ogg file's pages, which the first check
// refuses; so half the mutations change only the inside of one page (its
// size kept), and reach the Vorbis headers and the decoder behind intact pages.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fuzz_entries.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mb::test::fuzz_sound(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  std::minstd_rand random(seed);
  if (random() % 2) return LLVMFuzzerMutate(data, size, maxSize);
  std::vector<std::pair<size_t, size_t>> bodies;  // start, length
  for (size_t at = 0; at + 27 <= size && std::memcmp(data + at, "OggS", 4) == 0;) {
    const size_t segments = data[at + 26];
    if (at + 27 + segments > size) break;
    size_t length = 0;
    for (size_t s = 0; s < segments; ++s) length += data[at + 27 + s];
    if (at + 27 + segments + length > size) break;
    if (length > 0) bodies.emplace_back(at + 27 + segments, length);
    at += 27 + segments + length;
  }
  if (bodies.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  const auto [start, length] = bodies[random() % bodies.size()];
  std::vector<uint8_t> body(data + start, data + start + length);
  const size_t changed = LLVMFuzzerMutate(body.data(), length, length);
  std::memcpy(data + start, body.data(), changed);  // the rest of the page stays as it was
  return size;
}
