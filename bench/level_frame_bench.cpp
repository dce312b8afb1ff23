// Frame times of the level scene playing a whole road from scenes/scripts/
// at 1/60 s per frame, measured as the browser page's bench mode measures
// them (index.html?bench=SCRIPT, see bench/page_bench.py), so the two can be
// compared: mean_ms and worst_ms are the mean and the worst frame's work.
//   BM_LevelFramesHeadless  scene steps only, as `mixblast run` plays
//   BM_LevelFramesWindowed  steps with the 3D and UI drawing in a window, as
//                           the page plays (needs a display: run it under
//                           xvfb-run; skipped without one)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/input/input_script.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/gl/window_app.h"
#include "platform/runtime/scene.h"
#include "platform/ui/script_hooks.h"
#include "platform/ui/ui_draw.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kTailSeconds = 2.0;  // as the page: on after the script's last step
const std::filesystem::path kScenes = std::filesystem::path(MB_SOURCE_DIR) / "scenes";
const char* kScript = "scripts/level-full-recipe1.json";

using Clock = std::chrono::steady_clock;

struct FrameTimes {
  double sum = 0, worst = 0;
  long frames = 0;
  void add(Clock::duration d) {
    double ms = std::chrono::duration<double, std::milli>(d).count();
    sum += ms;
    worst = std::max(worst, ms);
    ++frames;
  }
  void report(benchmark::State& state) const {
    state.counters["frames"] = double(frames);
    state.counters["mean_ms"] = sum / double(std::max(frames, 1L));
    state.counters["worst_ms"] = worst;
  }
};

// A level with a fresh store of settings and the script as its input.
struct Level {
  std::unique_ptr<mb::Scene> scene;
  std::unique_ptr<mb::InputScript> script;
  double scriptDoneAt = 0;

  Level() {
    std::filesystem::path settings = std::filesystem::temp_directory_path() / "mixblast-level-frame-bench";
    std::filesystem::remove_all(settings);
    mb::SceneOptions options;
    options.settingsDirectory = settings;
    options.mobilePlatform = true;
    scene = std::make_unique<mb::Scene>(options);
    script = std::make_unique<mb::InputScript>(mb::InputScript::from_file(kScenes / kScript));
    mb::install_script_hooks(*script);
    scene->set_input_source(script.get());
    scene->load_file(kScenes / "level.json");
  }
  bool over() {
    if (!script->finished()) scriptDoneAt = scene->unscaled_time();
    return script->finished() && scene->unscaled_time() >= scriptDoneAt + kTailSeconds;
  }
};

void BM_LevelFramesHeadless(benchmark::State& state) {
  FrameTimes times;
  for (auto _ : state) {
    Level level;
    while (!level.over()) {
      auto start = Clock::now();
      level.scene->step(kFrameSeconds);
      times.add(Clock::now() - start);
    }
  }
  times.report(state);
}
BENCHMARK(BM_LevelFramesHeadless)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LevelFramesWindowed(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  FrameTimes times;
  for (auto _ : state) {
    Level level;
    Clock::time_point start;
    mb::WindowOptions window;
    window.deviceInput = false;
    window.frameSeconds = kFrameSeconds;
    window.vsync = false;
    window.beforeStep = [&](mb::WindowFrame&) { start = Clock::now(); };
    window.afterDraw = [&](mb::WindowFrame& frame) {
      mb::draw_ui(frame.scene, frame.renderer, frame.drawableSize);
      times.add(Clock::now() - start);
      frame.quit = level.over();
    };
    window.onStop = [](mb::WindowFrame& frame) { frame.scene.clear(); };
    if (mb::run_windowed(*level.scene, window) != 0) state.SkipWithError("the window did not open");
  }
  times.report(state);
}
BENCHMARK(BM_LevelFramesWindowed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
