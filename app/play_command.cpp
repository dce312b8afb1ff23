// `mixblast play`: the windowed game, with the UI drawn over the 3D view and
// the inspector on F1.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/run_options.h"
#include "platform/input/input_script.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window_app.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/debug_overlay.h"
#include "platform/ui/ui_draw.h"

namespace mb::app {

namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display server SDL may sit on a console video driver for ever;
// say what to do instead. An explicit SDL_VIDEODRIVER is trusted.
bool display_available() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER"); }

// Scripted frames are as long as in `run`, so both play the same game; the
// window closes a while after the script or road ends (a screenshot run ends
// at its screenshot).
void pace_scripted_input(WindowOptions& window, const PlayOptions& options, const ScriptedInput& input) {
  if (input.active() || !options.screenshotPath.empty()) window.frameSeconds = options.frameSeconds;
  window.realTime = true;  // a screenshot run is never paced
  if (options.stay || !options.screenshotPath.empty()) return;
  window.finished = [&input, linger = options.lingerSeconds, endedAt = std::optional<double>()](Scene& s) mutable {
    if (!input.finished()) return false;
    if (!endedAt) endedAt = s.unscaled_time();
    return s.unscaled_time() - *endedAt >= linger - 1e-9;
  };
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;  // both exist: links count
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto canonicalB = std::filesystem::weakly_canonical(b, error);
  return !error && canonicalA == canonicalB;
}

// A screenshot's figures (F.json beside F.png) must not overwrite a file the
// run is given: the input script, the scene, the trace, the settings or the
// picture itself. Returns the message for the first clash, or "".
std::string stats_file_clash(const PlayOptions& options) {
  if (options.screenshotPath.empty()) return {};
  const std::string stats = frame_stats_path(options.screenshotPath);
  std::vector<std::pair<std::string, std::filesystem::path>> given = {
      {"the scene (--scene " + options.scenePath + ")", find_scene(options.scenePath)},
      {"the picture itself", options.screenshotPath}};
  if (!options.inputScript.empty())
    given.emplace_back("the input script (--input " + options.inputScript + ")", find_data_file(options.inputScript));
  if (!options.tracePath.empty() && options.tracePath != "-")
    given.emplace_back("the trace (--trace " + options.tracePath + ")", options.tracePath);
  const std::filesystem::path settingsDir =
      options.settingsDir.empty() ? Settings::default_directory() : std::filesystem::path(options.settingsDir);
  given.emplace_back("the stored settings", Settings::file_path_in(settingsDir));
  for (const auto& [what, path] : given)
    if (same_file(stats, path))
      return "mixblast: --screenshot " + options.screenshotPath + " writes the frame's figures to " + stats +
             ", which is " + what + "; give the picture another name";
  return {};
}

}  // namespace

int run_play(const PlayOptions& options) {
  if (const std::string clash = stats_file_clash(options); !clash.empty()) {
    std::cerr << clash << "\n";
    return 2;
  }
  if (!display_available()) {
    std::cerr << "mixblast: no display to open a window on (DISPLAY is not set); use `xvfb-run -a mixblast play ...`"
                 " for a virtual one, or `mixblast run` to run headless\n";
    return 2;
  }
  return report_failures([&] {
    // Opened before the scene, closed after it: the scene traces until it is gone.
    const auto trace = open_trace(options.tracePath);
    Scene scene(scene_options(options));
    if (trace) scene.trace().write_to(*trace);
    ScriptedInput input = attach_scripted_input(scene, options);
    load_scene(scene, options);

    DebugOverlay inspector;
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.screenshotPath = options.screenshotPath;
    window.screenshotAtSeconds = options.screenshotAtSeconds;
    window.quality = options.quality;
    window.draws = options.draws;
    window.deviceInput = !input.active();
    pace_scripted_input(window, options, input);
    window.onStart = [&](WindowFrame& frame) {
      inspector.init(frame.window, frame.context);
      inspector.set_visible(options.inspector);
    };
    window.onEvent = [&](const SDL_Event& event) { return inspector.process_event(event); };
    window.afterDraw = [&](WindowFrame& frame) {
      draw_ui(frame.scene, frame.renderer, frame.drawableSize);
      inspector.draw(frame.scene);
    };
    // GL objects held by the scene's systems must go while the context exists.
    window.onStop = [&](WindowFrame& frame) {
      inspector.shutdown();
      frame.scene.clear();
    };
    if (int status = run_windowed(scene, window); status != 0) return status;
    if (input.autoplay) input.autoplay->give_up(scene);
    return input.status();
  });
}

}  // namespace mb::app
