/*
 * Drives a scene through queued pointer input and reads results back from its event trace. Pointer
 * calls only store an action; each poll applies at most one of them, so nothing reaches the scene
 * until frames are run. A tap turns an object's position into a screen pixel, queues down and up
 * there, and runs two frames. Loading re-arms the capture of the first frame's time, and the event
 * queries copy out matching events in recorded order.
 */
#include "tests/game/game_scene.h"

#include <cmath>
#include <fstream>

#include "platform/render/camera.h"

namespace mb::test {

void ScriptedPointer::press_at(glm::vec2 pixel) {
  frames_.push_back([pixel](Input& in) { in.press(pixel); });
  last_ = pixel;
}

void ScriptedPointer::release() {
  // The position is copied now because the action runs in a later frame. With press A, release,
  // press B queued together, reading last_ at poll time would release at B.
  glm::vec2 at = last_;
  frames_.push_back([at](Input& in) { in.release(at); });
}

void ScriptedPointer::move_to(glm::vec2 pixel) {
  frames_.push_back([pixel](Input& in) { in.move(pixel); });
  last_ = pixel;
}

void ScriptedPointer::tap_at(glm::vec2 pixel) {
  press_at(pixel);
  release();
}

void ScriptedPointer::poll(Scene&, Input& input) {
  if (frames_.empty()) return;
  frames_.front()(input);
  frames_.pop_front();
}

GameScene::GameScene() { scene.set_input_source(&pointer); }

void GameScene::load_scene(std::string_view name) {
  scene.load_file(std::string(MB_SOURCE_DIR) + "/tests/game/scenes/" + std::string(name));
  firstFrameRun_ = false;
}

nlohmann::json GameScene::scene_document(std::string_view name) {
  std::ifstream in(std::string(MB_SOURCE_DIR) + "/tests/game/scenes/" + std::string(name));
  // An ifstream does not throw on a missing file, so the stream is tested here to name the scene
  // instead of failing inside the parser.
  if (!in) throw std::runtime_error("no scene file " + std::string(name));
  return nlohmann::json::parse(in);
}

void GameScene::load_document(const nlohmann::json& document, std::string_view name) {
  scene.load_json(document, std::string(name));
  firstFrameRun_ = false;
}

void GameScene::run_frames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    scene.step(dt);
    // Read after the step, and only while the flag is down, so later frames leave the value alone
    // until the next load.
    if (!firstFrameRun_) firstFrameTime = scene.time();
    firstFrameRun_ = true;
  }
}

void GameScene::run_seconds(double seconds, double dt) {
  // Rounded, not truncated: 0.3 / 0.1 comes out just under 3 in floating point, and a plain cast
  // would run 2 frames.
  run_frames(static_cast<int>(std::llround(seconds / dt)), dt);
}

GameObject& GameScene::object(std::string_view path) const {
  GameObject* o = scene.find(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}

glm::vec2 GameScene::screen_point_of(std::string_view path) const { return screen_point_of(object(path)); }

glm::vec2 GameScene::screen_point_of(const GameObject& o) const {
  Camera* camera = Camera::main(const_cast<Scene&>(scene));
  if (!camera) throw std::runtime_error("the scene has no main camera");
  return glm::vec2(camera->world_to_screen(o.position()));
}

void GameScene::tap(std::string_view path) { tap(object(path)); }

void GameScene::tap(const GameObject& o) {
  // The pixel is fixed before either frame runs, so a moving object is not followed. Actions
  // already queued go first and would use up the two frames.
  pointer.tap_at(screen_point_of(o));
  run_frames(2);
}

void GameScene::call(std::string_view path, std::string_view component, std::string_view operation) {
  // The first component of that class takes the call; a second one on the same object is not
  // reached.
  for (Component* c : object(path).components())
    if (c->class_name() == component) {
      scene.call_operation(*c, operation);
      return;
    }
  throw std::runtime_error("no " + std::string(component) + " on " + std::string(path));
}

std::vector<nlohmann::json> GameScene::active_events(std::string_view objectPath, bool value) const {
  std::vector<nlohmann::json> out;
  // The kind is tested first because reading an absent key from a const json is undefined, and
  // other kinds of event need not carry these keys.
  for (const auto& e : events)
    if (e["event"] == "active" && e["object"] == objectPath && e["value"] == value) out.push_back(e);
  return out;
}

std::vector<nlohmann::json> GameScene::call_events(std::string_view operation) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == "call" && e["operation"] == operation) out.push_back(e);
  return out;
}

std::vector<nlohmann::json> GameScene::tween_events(std::string_view objectPath, std::string_view kind,
                                                    std::string_view phase) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == "tween" && e["object"] == objectPath && e["kind"] == kind && e["phase"] == phase)
      out.push_back(e);
  return out;
}

bool GameScene::logged(std::string_view text) const {
  for (const auto& e : events)
    if (e["event"] == "log" && e["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

}  // namespace mb::test
