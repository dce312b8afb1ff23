// The game in a browser page: the level scene in a full-page canvas, driven
// by the page's animation frames, with touch as the pointer and the stored
// level index kept in the browser (pre.js mounts /persist before main runs).
//
// Page options (index.html?key=value&...), all optional:
//   scene=FILE     scene under scenes/ (default level.json)
//   input=SCRIPT   play an input script (e.g. scripts/level-full-fight.json)
//                  instead of touch
//   autoplay=PLAN  play a road of `mixblast play --autoplay` (recipe=N,
//                  recipe=N,lose or wrong) through real touches: the page
//                  queues each finger action in Module.mbTouches (drawable
//                  pixels, origin bottom left) and holds the game until a
//                  test client has delivered it as a touch event and called
//                  Module.resumeMainLoop() (tests/web/web_test.py does)
//   bench=SCRIPT   play a script at a fixed frame time and print the mean and
//                  worst frame time (the work of step and draw) when it ends
//   draw=0         with bench: no window, the scene's steps only (as
//                  `mixblast run` plays), all at once
//   dt=SECONDS     fixed frame time (bench default: 1/60; with input or
//                  autoplay: 0.02, as `mixblast play` replays them)
//   trace=1        write the run trace to the console, one JSON line each
//   seed=N         seed of the run's random source
//   mobile=0       behave as a desktop (the default is a phone)

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/autoplay/autoplay.h"
#include "platform/input/input_script.h"
#include "platform/model/model_library.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/gl/window_app.h"
#include "platform/runtime/asset_arrivals.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_hooks.h"
#include "platform/ui/ui_draw.h"

namespace mb::web {

constexpr const char* kScenes = "/scenes/";
constexpr const char* kStorage = "/persist";
constexpr const char* kPacks = "/assets/packs.json";
constexpr double kBenchFrameSeconds = 1.0 / 60.0;
constexpr double kScriptedFrameSeconds = 0.02;  // as `mixblast play` replays scripts and roads
constexpr double kBenchTailSeconds = 2.0;  // run on after the script's last step

// Frame-work times of a bench run.
struct BenchTimes {
  double sum = 0, worst = 0;
  long frames = 0;
  double start = 0;
};

class WebGame {
 public:
  explicit WebGame(std::map<std::string, std::string> options) : options_(std::move(options)) {}

  int start() {
    SceneOptions s;
    s.seed = std::stoull(option("seed", "1"));
    s.settingsDirectory = kStorage;
    s.mobilePlatform = option("mobile", "1") != "0";
    scene_ = std::make_unique<Scene>(s);
    if (option("trace", "0") != "0") scene_->trace().write_to(std::cout);
    std::string scriptName = option("bench", option("input", ""));
    if (!scriptName.empty()) {
      script_ = std::make_unique<InputScript>(InputScript::from_file(kScenes + scriptName));
      install_script_hooks(*script_);
      scene_->set_input_source(script_.get());
    }
    if (options_.count("autoplay")) {
      autoplay_ = std::make_unique<app::Autoplay>(app::AutoplayPlan::parse(option("autoplay", "")), std::cout);
      autoplay_->relay_to(&queue_touch);
    }
    expect_packs();
    scene_->load_file(kScenes + option("scene", "level.json"));
    if (bench() && option("draw", "1") == "0") return run_headless();

    WindowOptions window;
    window.width = 540;  // the canvas's page size replaces these
    window.height = 960;
    window.deviceInput = !script_;
    window.frameSeconds = frame_seconds();
    window.realTime = !bench();
    window.beforeStep = [this](WindowFrame& frame) {
      // A stage whose scenario pack is not in yet: the game holds, frame
      // by frame, until it is, and the page shows the packs' progress.
      const bool hold = frame.scene.system<ModelLibrary>().needed_now();
      if (hold != holding_) EM_ASM({ Module.mbWaitForPacks($0); }, hold);
      holding_ = frame.hold = hold;
      if (hold) return;
      times_.start = emscripten_get_now();
      // The road looks at the scene as the frame begins; its touches come
      // back through the device input of a later frame.
      if (autoplay_) autoplay_->poll(frame.scene, frame.scene.input());
    };
    window.afterDraw = [this](WindowFrame& frame) {
      draw_ui(frame.scene, frame.renderer, frame.drawableSize);
      // The scenario packs come after the first frame, while the player picks.
      if (!packsAsked_) EM_ASM(Module.mbFetchPacks());
      packsAsked_ = true;
      if (bench()) frame.quit = measured(frame.drawableSize);
    };
    window.onStop = [](WindowFrame& frame) { frame.scene.clear(); };
    current_ = this;
    return run_windowed(*scene_, window);
  }

  static WebGame* current() { return current_; }
  Scene& scene() { return *scene_; }

 private:
  std::string option(const std::string& key, const std::string& fallback) const {
    auto it = options_.find(key);
    return it == options_.end() ? fallback : it->second;
  }
  bool bench() const { return options_.count("bench") != 0; }

  // The files the scenario packs bring after the first frame (pre.js): the
  // scene loads them as coming, not as missing.
  static void expect_packs() {
    std::vector<std::string> files;
    try {
      std::ifstream in(kPacks);
      const nlohmann::json table = nlohmann::json::parse(in);
      for (const auto& pack : table.at("packs"))
        for (const auto& file : pack.at("files")) files.push_back(file.at("path").get<std::string>());
    } catch (const std::exception& e) {
      std::cerr << "mixblast: " << kPacks << ": " << e.what() << " (the scenarios' files count as missing)\n";
    }
    AssetArrivals::expect(std::move(files));
  }

  double frame_seconds() const {
    double scripted = bench() ? kBenchFrameSeconds : script_ || autoplay_ ? kScriptedFrameSeconds : 0.0;
    return std::stod(option("dt", std::to_string(scripted)));
  }

  // Queues a finger action for the test client and holds the game until the
  // client has delivered it.
  static void queue_touch(const app::PointerAction& action) {
    static const char* const kinds[] = {"press", "move", "release"};
    EM_ASM({
      Module.mbTouches.push({kind: UTF8ToString($0), x: $1, y: $2});
      Module.pauseMainLoop();
    }, kinds[int(action.kind)], action.at.x, action.at.y);
  }

  // The bench without a window: steps only, as `mixblast run` plays.
  int run_headless() {
    double dt = frame_seconds() > 0 ? frame_seconds() : kBenchFrameSeconds;
    do {
      times_.start = emscripten_get_now();
      scene_->step(dt);
    } while (!measured({0, 0}));
    return 0;
  }

  // Counts the frame that began at times_.start; true once the bench is over
  // (its report printed).
  bool measured(glm::ivec2 drawableSize) {
    double ms = emscripten_get_now() - times_.start;
    times_.sum += ms;
    times_.worst = std::max(times_.worst, ms);
    ++times_.frames;
    if (!script_->finished()) {
      scriptDoneAt_ = scene_->unscaled_time();
      return false;
    }
    if (scene_->unscaled_time() < scriptDoneAt_ + kBenchTailSeconds) return false;
    nlohmann::json report = {{"bench", option("bench", "")},
                             {"draw", drawableSize != glm::ivec2(0)},
                             {"frames", times_.frames},
                             {"mean_ms", times_.sum / double(std::max(times_.frames, 1L))},
                             {"worst_ms", times_.worst},
                             {"drawable", {drawableSize.x, drawableSize.y}}};
    std::cout << "mixblast bench: " << report.dump() << std::endl;
    return true;
  }

  std::map<std::string, std::string> options_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<InputScript> script_;
  std::unique_ptr<app::Autoplay> autoplay_;
  BenchTimes times_;
  double scriptDoneAt_ = 0;
  bool packsAsked_ = false;
  bool holding_ = false;
  static WebGame* current_;
};

WebGame* WebGame::current_ = nullptr;

// Answers the page's questions about the running game as JSON, for tests
// that drive it from outside:
//   "clock"        {"frame", "time", "unscaled"}
//   "setting KEY"  the stored integer, or null
//   "paused"       whether the game is paused
//   "buttons"      [{"path", "w", "h"}]: every button's size in canvas pixels
std::string answer(const std::string& question) {
  WebGame* game = WebGame::current();
  if (!game) return "null";
  Scene& scene = game->scene();
  if (question == "clock")
    return nlohmann::json{{"frame", scene.frame()}, {"time", scene.time()}, {"unscaled", scene.unscaled_time()}}.dump();
  if (question == "paused") return scene.paused() ? "true" : "false";
  if (question == "buttons") {
    nlohmann::json out = nlohmann::json::array();
    scene.for_each_object([&](GameObject& o) {
      const RectTransform* rect = o.get<RectTransform>();
      if (!rect || !o.get<Button>()) return;
      const glm::vec2 size = rect->screen_rect(scene.input().screen_size()).size();
      out.push_back({{"path", o.path()}, {"w", size.x}, {"h", size.y}});
    });
    return out.dump();
  }
  if (question.rfind("setting ", 0) == 0) {
    std::string key = question.substr(8);
    if (!scene.settings().has_key(key)) return "null";
    return std::to_string(scene.settings().get_int(key, 0));
  }
  return "null";
}

}  // namespace mb::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* mb_query(const char* question) {
  static std::string reply;
  reply = mb::web::answer(question ? question : "");
  return reply.c_str();
}

// The page has written a scenario pack's files (pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void mb_assets_arrived() { mb::AssetArrivals::announce(); }

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    options[arg.substr(0, eq)] = eq == std::string::npos ? "1" : arg.substr(eq + 1);
  }
  // The game lives as long as the page.
  auto* game = new mb::web::WebGame(std::move(options));
  try {
    return game->start();
  } catch (const mb::SceneLoadError& e) {
    std::cerr << "mixblast: the scene cannot be loaded:\n" << e.what() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "mixblast: " << e.what() << '\n';
  }
  return 1;
}
