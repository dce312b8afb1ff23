#pragma once
// The base fixture of the scene tests: a fresh settings directory, a scene
// built from inline JSON or a file of tests/game/scenes, a scripted pointer,
// frame stepping, lookups that fail the test loudly and trace queries.
// Small fixtures derive from it where a family of tests needs more.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"
#include "tests/support/pointer_script.h"

namespace mb::test {

// A unique directory under the system temp dir, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct SceneFixture {
  TempDir settingsDir;
  std::vector<nlohmann::json> events;  // before the scene: teardown may still trace
  PointerScript pointer;               // before the scene: it polls until the end
  Scene scene;
  double frameSeconds = 0.02;  // the frame time when a call names none

  explicit SceneFixture(uint64_t seed = 1);
  // `lenient`: the scene has faults the validator refuses, for tests of how
  // a component copes with them at run time.
  explicit SceneFixture(const std::string& json, bool lenient = false) : SceneFixture() {
    scene.set_lenient_load(lenient);
    load(json);
  }

  // Loading: inline JSON, a file of tests/game/scenes, or a document (for
  // tests that change a value of a scene file before loading it).
  void load(const std::string& json);
  void load_scene(std::string_view name);
  static nlohmann::json scene_document(std::string_view name);
  void load_document(const nlohmann::json& document, std::string_view name = "patched.json");

  // Stepping. `firstFrameTime` is the game time of the first frame after a
  // load (its start steps run at that time).
  void run_frames(int frames) { run_frames(frames, frameSeconds); }
  void run_frames(int frames, double dt);
  void run_seconds(double seconds) { run_seconds(seconds, frameSeconds); }
  void run_seconds(double seconds, double dt);
  // Steps frames until `done` holds, for at most `unscaledSeconds` of run
  // time (game time stands still while something holds the time scale at 0).
  bool run_until(const std::function<bool()>& done, double unscaledSeconds = 120.0);
  void run_to_game_time(double seconds) { run_until([&] { return scene.time() >= seconds - 1e-9; }); }
  // Runs until every queued pointer action has been applied.
  void run_pointer();
  double firstFrameTime = 0.0;

  // Pointer shorthands. `tap` presses on the object's screen point through
  // the main camera in one frame and lets go in the next, running both.
  void tap(std::string_view path);
  void tap(const GameObject& object);
  void press_frame();    // one frame in which the pointer goes down
  void release_frame();  // one frame in which it goes up
  void hold(int frames);  // down for `frames` frames, held after
  void let_go();          // up, with one more frame

  // Lookups.
  GameObject& object(std::string_view path) const;
  template <class T>
  T& component(std::string_view path) const;
  Component& by_class(std::string_view path, std::string_view className) const;
  void enable(std::string_view path, std::string_view className);  // as another component of the show would
  // Calls an operation by name, as a UI binding or a delayed call would.
  void call(std::string_view path, std::string_view component, std::string_view operation);
  // Live scene roots with this name (copies of a template keep its name).
  std::vector<GameObject*> roots_named(std::string_view name) const;
  // Screen pixel of an object or a world point through the main camera.
  glm::vec2 screen_point_of(std::string_view path) const;
  glm::vec2 screen_point_of(const GameObject& object) const;
  glm::vec2 screen_point_of(glm::vec3 world) const;
  // True when the object stands at the place's world position and orientation.
  bool at(std::string_view path, std::string_view place) const;
  bool faces(std::string_view path, std::string_view place) const;

  // Trace queries, in order. `active` and `enabled` filter by value,
  // `tween` by kind ("move", "rotate", ...) and phase ("start", "complete").
  std::vector<nlohmann::json> events_of(const std::string& kind) const;
  std::vector<nlohmann::json> active_events(std::string_view objectPath, bool value) const;
  std::vector<nlohmann::json> call_events(std::string_view operation) const;
  std::vector<nlohmann::json> tween_events(std::string_view objectPath, std::string_view kind,
                                           std::string_view phase) const;
  std::vector<nlohmann::json> enabled_events(std::string_view objectPath, std::string_view className,
                                             bool value) const;
  // Game times of events of `kind` whose `key` is `value`.
  std::vector<double> times_of(std::string_view kind, std::string_view key, std::string_view value) const;
  static std::vector<double> times(const std::vector<nlohmann::json>& events);
  int log_count(std::string_view text) const;  // "log" events containing `text`
  bool logged(std::string_view text) const { return log_count(text) > 0; }

 private:
  bool firstFrameRun_ = false;
};

template <class T>
T& SceneFixture::component(std::string_view path) const {
  T* c = object(path).get<T>();
  if (!c) throw std::runtime_error("no such component on " + std::string(path));
  return *c;
}

}  // namespace mb::test
