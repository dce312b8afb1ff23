#include <unistd.h>

#include <array>

#include "app/run_options.h"

namespace mb::app {

namespace {

std::filesystem::path executable_dir() {
  std::array<char, 4096> exe{};
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(exe.data(), static_cast<size_t>(n))).parent_path();
}

// Where the game's data (scenes/ and what scenes refer to) lives besides the
// working directory: the install prefix's share/mixblast beside bin/, then
// the project the executable was built from.
std::vector<std::filesystem::path> data_roots() {
  std::vector<std::filesystem::path> roots = {"."};
  if (auto dir = executable_dir(); !dir.empty()) roots.push_back(dir.parent_path() / "share" / "mixblast");
#ifdef MB_SOURCE_DIR
  roots.emplace_back(MB_SOURCE_DIR);
#endif
  return roots;
}

std::filesystem::path first_existing(const std::string& path, std::initializer_list<const char*> folders) {
  std::filesystem::path given(path);
  if (given.is_absolute() || std::filesystem::exists(given)) return given;
  for (const auto& root : data_roots())
    for (const char* folder : folders)
      if (auto candidate = root / folder / given; std::filesystem::exists(candidate)) return candidate.lexically_normal();
  return given;
}

}  // namespace

std::filesystem::path find_scene(const std::string& path) { return first_existing(path, {"", "scenes"}); }

std::filesystem::path find_data_file(const std::string& path) { return first_existing(path, {""}); }

}  // namespace mb::app
