#include <unistd.h>

#include <array>

#include "app/run_options.h"

namespace mb::app {

// The project's scenes/ folder: next to the working directory when run from
// the project, else two levels above the executable (build/app/mixblast).
std::filesystem::path find_scene(const std::string& path) {
  std::filesystem::path given(path);
  if (std::filesystem::exists(given) || given.is_absolute()) return given;
  std::array<char, 4096> exe{};
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  std::vector<std::filesystem::path> bases = {"scenes"};
  if (n > 0) bases.push_back(std::filesystem::path(std::string(exe.data(), static_cast<size_t>(n))).parent_path() / "../../scenes");
  for (const auto& base : bases)
    if (std::filesystem::exists(base / given)) return base / given;
  return given;
}

}  // namespace mb::app
