// libFuzzer entry: arbitrary bytes through mb::test::fuzz_sound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/support/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mb::test::fuzz_sound(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
