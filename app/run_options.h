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
  int width = 540;  // the screen (window, or the virtual screen of a headless run)
  int height = 960;
  double frameSeconds = 0.02;  // fixed frame time of scripted and autoplayed runs
  std::string autoplayPlan;    // empty: no autoplay
  std::optional<int> level;    // level index stored before the scene starts
  uint64_t seed = 1;
  std::string settingsDir;  // empty: the user's data directory
  std::string tracePath;    // empty: no trace; "-": standard output
  std::string inputScript;  // empty: device input (play) or none (run)
  bool mobile = false;
  bool lenient = false;  // run a scene that has errors, with warnings
};

struct RunOptions : CommonOptions {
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
  std::string screenshotPath;
  double screenshotAtSeconds = 1.0;
  bool inspector = false;
  double lingerSeconds = 3.0;  // after a script or road ends, before the window closes
  bool stay = false;           // keep the window open after the script or road
  std::string quality = "auto";  // render quality: "high", "low" or "auto"
  bool draws = false;            // the screenshot's figures count every draw on its own
};

}  // namespace mb::app

namespace mb {
class InputScript;
class InputSource;
class Scene;
struct SceneOptions;
}

namespace mb::app {
class Autoplay;
}

namespace mb::app {

SceneOptions scene_options(const CommonOptions& options);
// The scripted input of a run: an input script or an autoplay road (or
// neither), made the scene's input source. Also stores `--level`.
struct ScriptedInput {
  std::unique_ptr<InputScript> script;
  std::unique_ptr<Autoplay> autoplay;

  ScriptedInput();
  ScriptedInput(ScriptedInput&&) noexcept;
  ~ScriptedInput();
  bool active() const { return script || autoplay; }
  // The script has played its last step, or the road has ended.
  bool finished() const;
  // Exit status of a run with this input: a road that missed gives 1.
  int status() const;
};
ScriptedInput attach_scripted_input(Scene& scene, const CommonOptions& options);
// The stream a run traces into: the file, standard output for "-", none for
// "". It must outlive the scene, which traces until it is destroyed (a store
// that fails as the scene closes is reported there).
std::unique_ptr<std::ostream> open_trace(const std::string& path);

// Runs a command; a scene that cannot load or any other error is printed
// and gives exit status 1.
int report_failures(const std::function<int()>& command);

// Resolves a scene path: as given (relative to the working directory), else in
// scenes/ of the working directory, of the install prefix's share/mixblast,
// or of the project the executable was built from.
std::filesystem::path find_scene(const std::string& path);
// The same search for other data files (input scripts), without scenes/.
std::filesystem::path find_data_file(const std::string& path);

// Loads the scene for `run` and `play`: refused on errors (unless lenient),
// its warnings printed to standard error.
void load_scene(Scene& scene, const CommonOptions& options);

int run_headless(const RunOptions& options);
int check_files(const CheckOptions& options);
int run_play(const PlayOptions& options);
int list_components(bool asJson);

}  // namespace mb::app
