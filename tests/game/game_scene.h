#pragma once
// Fixture for the game's scene tests: a scene file from tests/game/scenes,
// a pointer that taps objects through the main camera (so picks go through
// the real ray casts), and lookups by path that fail the test loudly.

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/runtime/scene.h"
#include "tests/support/test_scene.h"

namespace mb::test {

// Pointer actions queued for the coming frames, applied when the scene polls
// its input at the start of each frame (a press set before `step` would be
// cleared by the frame's input reset).
class ScriptedPointer : public InputSource {
 public:
  // Next frame: the pointer goes down at `pixel`; the frame after it is released there.
  void tap_at(glm::vec2 pixel);
  // Next frame: down at `pixel`; it stays held until `release`.
  void press_at(glm::vec2 pixel);
  void release();
  // Next frame: the held (or free) pointer moves to `pixel`.
  void move_to(glm::vec2 pixel);
  void poll(Scene& scene, Input& input) override;

 private:
  std::deque<std::function<void(Input&)>> frames_;
  glm::vec2 last_{0.0f};
};

struct GameScene : SceneFixture {
  ScriptedPointer pointer;

  GameScene();
  // Loads tests/game/scenes/<name>.
  void load_scene(std::string_view name);
  // The file's document, for tests that change a value before loading it.
  static nlohmann::json scene_document(std::string_view name);
  void load_document(const nlohmann::json& document, std::string_view name = "patched.json");
  GameObject& object(std::string_view path) const;
  template <class T>
  T& component(std::string_view path) const;
  // Screen pixel of an object's position through the main camera.
  glm::vec2 screen_point_of(std::string_view path) const;
  glm::vec2 screen_point_of(const GameObject& object) const;
  // Taps the object: down in the next frame, up in the one after; runs both frames.
  void tap(std::string_view path);
  void tap(const GameObject& object);
  // Calls an operation by name, as a UI binding or a delayed call would.
  void call(std::string_view path, std::string_view component, std::string_view operation);

  // Trace queries. `object` and `value` filter "active" / "call" events.
  std::vector<nlohmann::json> active_events(std::string_view objectPath, bool value) const;
  std::vector<nlohmann::json> call_events(std::string_view operation) const;
  // "tween" events of one object, kind ("move", "rotate", ...) and phase ("start", "complete").
  std::vector<nlohmann::json> tween_events(std::string_view objectPath, std::string_view kind,
                                           std::string_view phase) const;
  bool logged(std::string_view text) const;  // a "log" event containing `text`
  // Frames and seconds as in SceneFixture, noting the game time of the first
  // frame after a load (its start steps run at that time).
  void run_frames(int frames, double dt = 0.02);
  void run_seconds(double seconds, double dt = 0.02);
  double firstFrameTime = 0.0;

 private:
  bool firstFrameRun_ = false;
};

template <class T>
T& GameScene::component(std::string_view path) const {
  T* c = object(path).get<T>();
  if (!c) throw std::runtime_error("no such component on " + std::string(path));
  return *c;
}

}  // namespace mb::test
