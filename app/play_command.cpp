// `mixblast play`: the windowed game, with the UI drawn over the 3D view and
// the inspector on F1.

#include <iostream>

#include "app/run_options.h"
#include "platform/input/input_script.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window_app.h"
#include "platform/runtime/scene.h"
#include "platform/ui/debug_overlay.h"
#include "platform/ui/ui_draw.h"

namespace mb::app {

int run_play(const PlayOptions& options) {
  return report_failures([&] {
    Scene scene(scene_options(options));
    auto traceFile = open_trace(scene, options.tracePath);
    auto script = attach_input_script(scene, options);
    load_scene(scene, options);

    DebugOverlay inspector;
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.screenshotPath = options.screenshotPath;
    window.screenshotAtSeconds = options.screenshotAtSeconds;
    window.deviceInput = !script;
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
    return run_windowed(scene, window);
  });
}

}  // namespace mb::app
