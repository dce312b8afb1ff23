// `mixblast play`: the windowed game, with the UI drawn over the 3D view and
// the inspector on F1.

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/autoplay/autoplay.h"
#include "app/run_options.h"
#include "platform/input/input_script.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window_app.h"
#include "platform/runtime/scene.h"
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

}  // namespace

int run_play(const PlayOptions& options) {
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
