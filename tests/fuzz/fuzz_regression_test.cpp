// Every input a fuzz target ever crashed on (fuzz/regressions/<target>/,
// added by hand from build-fuzz/crashes/) replays here through the same
// entry, in the normal and the sanitizer builds.

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/fuzz_entries.h"

namespace mb::test {
namespace {

TEST(FuzzRegressions, EveryCrashingInputIsHandled) {
  const std::pair<const char*, std::function<void(std::string_view)>> targets[] = {
      {"scene", fuzz_scene}, {"input_script", fuzz_input_script}, {"settings", fuzz_settings},
      {"model", fuzz_model}, {"sound", fuzz_sound}};
  for (const auto& [name, entry] : targets) {
    std::filesystem::path dir = std::filesystem::path("fuzz/regressions") / name;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(file.path().string());
      std::ifstream in(file.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      entry(bytes.str());
    }
  }
}

}  // namespace
}  // namespace mb::test
