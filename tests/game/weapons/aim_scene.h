#pragma once
// Fixture for the aiming and shooting tests: an inline JSON scene, a pointer
// script that presses, moves and releases in the coming frames (one action
// per frame, applied when the scene polls its input), screen points through
// the main camera, and lookups that fail the test loudly.

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"
#include "tests/support/test_scene.h"

namespace mb::test {

class PointerScript : public InputSource {
 public:
  void press_at(glm::vec2 pixel) {
    then([pixel](Input& in) { in.press(pixel); });
  }
  void move_to(glm::vec2 pixel) {
    then([pixel](Input& in) { in.move(pixel); });
  }
  void release() {
    then([](Input& in) { in.release(in.pointer_position()); });
  }
  void idle() {
    then([](Input&) {});
  }
  void poll(Scene& scene, Input& input) override;
  size_t queued() const { return frames_.size(); }

 private:
  void then(std::function<void(Input&)> action) { frames_.push_back(std::move(action)); }
  std::deque<std::function<void(Input&)>> frames_;
};

struct AimScene : SceneFixture {
  PointerScript pointer;
  double frameSeconds = 0.02;

  AimScene();
  explicit AimScene(const std::string& json) : AimScene() { load(json); }
  ~AimScene();

  GameObject& object(std::string_view path) const;
  template <class T>
  T& component(std::string_view path) const {
    T* c = object(path).get<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(path));
    return *c;
  }
  // Screen pixel of a world point through the main camera.
  glm::vec2 screen_point_of(glm::vec3 world) const;
  void frames(int count) { run_frames(count, frameSeconds); }
  // Runs until every queued pointer action has been applied.
  void run_pointer();
  int log_count(std::string_view text) const;
  // Live scene roots with this name (copies of a template keep its name).
  int roots_named(std::string_view name) const;
};

// Checks that the registered class binds exactly these scene fields, each
// with this default (numbers compared loosely, everything else exactly).
void expect_bound_fields(const std::string& className, const nlohmann::json& defaults);

// Angle in degrees between two orientations (q and -q count as the same).
float angle_between(glm::quat a, glm::quat b);

}  // namespace mb::test
