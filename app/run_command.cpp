// `mixblast run`: a headless run with a fixed frame time and scripted input.

#include <cmath>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "app/autoplay/autoplay.h"
#include "app/run_options.h"
#include "app/stop_signals.h"
#include "app/watch.h"
#include "platform/input/input_script.h"
#include "platform/runtime/scene.h"

namespace mb::app {

SceneOptions scene_options(const CommonOptions& o) {
  SceneOptions s;
  s.seed = o.seed;
  s.settingsDirectory = o.settingsDir;
  s.mobilePlatform = o.mobile;
  s.lenientLoad = o.lenient;
  return s;
}

void load_scene(Scene& scene, const CommonOptions& options) {
  scene.load_file(find_scene(options.scenePath));
  for (const std::string& w : scene.load_warnings()) std::cerr << "warning: " << w << '\n';
}

std::unique_ptr<std::ostream> open_trace(const std::string& path) {
  if (path.empty()) return nullptr;
  if (path == "-") return std::make_unique<std::ostream>(std::cout.rdbuf());
  auto out = std::make_unique<std::ofstream>(path);
  if (!*out) throw std::runtime_error(path + ": cannot open the trace file for writing");
  return out;
}

// A command that does not throw passes its own status through, such as the 1 of a road that
// missed.
int report_failures(const std::function<int()>& command) {
  try {
    return command();
  } catch (const SceneLoadError& e) {
    std::cerr << "mixblast: the scene cannot be loaded (`mixblast check` lists the problems; --lenient runs it anyway):\n"
              << e.what() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "mixblast: " << e.what() << '\n';
  }
  return 1;
}

// An autoplay road runs until it ends unless the run's length is given.
static long frame_count(const RunOptions& o) {
  constexpr double kRoadLimitSeconds = 600.0;
  // A given frame count wins over any time, and a negative one runs no frames.
  if (o.frames) return std::max(0L, *o.frames);
  // With a frame time of 0.02 the default 10 s give 500 frames, and a road gets at most 30000.
  double seconds = o.seconds.value_or(o.autoplayPlan.empty() ? 10.0 : kRoadLimitSeconds);
  // Rounded, not cut off: 0.3 s at 0.1 s per frame divides to just under 3 in floating point and
  // would lose a frame.
  return static_cast<long>(std::llround(seconds / o.frameSeconds));
}

int run_headless(const RunOptions& options) {
  return report_failures([&] {
    // Caught until the scene is gone: its last store is finished, not cut.
    const StopSignals signals;
    // Opened before the scene, closed after it: the scene traces until it is gone.
    const auto trace = open_trace(options.tracePath);
    Scene scene(scene_options(options));
    if (trace) scene.trace().write_to(*trace);
    ScriptedInput input = attach_scripted_input(scene, options);
    load_scene(scene, options);
    std::vector<Watch> watches(options.watches.begin(), options.watches.end());
    for (Watch& w : watches) w.check(scene);
    for (long i = 0, n = frame_count(options); i < n && !(input.autoplay && input.finished()) && !scene.quit_requested(); ++i) {
      if (signals.stop_requested()) break;
      scene.step(options.frameSeconds);
      for (Watch& w : watches) w.check(scene);
    }
    if (input.autoplay) input.autoplay->give_up(scene);
    return input.status();
  });
}

}  // namespace mb::app
