#pragma once
// Options shared by the subcommands of the mixblast executable.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mb::app {

struct CommonOptions {
  std::string scenePath;
  uint64_t seed = 1;
  std::string settingsDir;  // empty: the user's data directory
  std::string tracePath;    // empty: no trace; "-": standard output
  std::string inputScript;  // empty: device input (play) or none (run)
  bool mobile = false;
  bool lenient = false;  // run a scene that has errors, with warnings
};

struct RunOptions : CommonOptions {
  double frameSeconds = 0.02;
  std::optional<long> frames;
  std::optional<double> seconds;  // run time (unscaled seconds)
  std::vector<std::string> watches;
};

struct CheckOptions : CommonOptions {
  std::vector<std::string> scenes;
  std::vector<std::string> scripts;
  bool strict = false;  // warnings count as errors
};

struct PlayOptions : CommonOptions {
  int width = 540;
  int height = 960;
  std::string screenshotPath;
  double screenshotAtSeconds = 1.0;
  bool inspector = false;
};

}  // namespace mb::app

namespace mb {
class InputScript;
class Scene;
struct SceneOptions;
}

namespace mb::app {

SceneOptions scene_options(const CommonOptions& options);
// Loads the input script of the options, if any, and makes it the scene's input.
std::unique_ptr<InputScript> attach_input_script(Scene& scene, const CommonOptions& options);
// Points the scene's trace at the file (or standard output for "-"); the
// returned stream must live as long as the scene traces.
std::unique_ptr<std::ostream> open_trace(Scene& scene, const std::string& path);

// Runs a command; a scene that cannot load or any other error is printed
// and gives exit status 1.
int report_failures(const std::function<int()>& command);

// Resolves a scene path: as given, else relative to the project's scenes/.
std::filesystem::path find_scene(const std::string& path);

// Loads the scene for `run` and `play`: refused on errors (unless lenient),
// its warnings printed to standard error.
void load_scene(Scene& scene, const CommonOptions& options);

int run_headless(const RunOptions& options);
int check_files(const CheckOptions& options);
int run_play(const PlayOptions& options);
int list_components(bool asJson);

}  // namespace mb::app
