#pragma once
// A small scene fixture for the UI-side tests: a fresh settings folder, a
// scene loaded from JSON text, a scripted pointer, and frames of 0.02 s.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"

namespace mb::testing {

// Feeds one queued pointer action per frame.
class PointerScript : public InputSource {
 public:
  void poll(Scene&, Input& input) override {
    if (frames_.empty()) return;
    frames_.front()(input);
    frames_.pop_front();
  }
  void then(std::function<void(Input&)> action) { frames_.push_back(std::move(action)); }
  void press(glm::vec2 p) { then([p](Input& in) { in.press(p); }); }
  void drag(glm::vec2 p) { then([p](Input& in) { in.move(p); }); }
  void release(glm::vec2 p) { then([p](Input& in) { in.release(p); }); }
  size_t queued() const { return frames_.size(); }

 private:
  std::deque<std::function<void(Input&)>> frames_;
};

class UiTestScene {
 public:
  static constexpr double kFrameSeconds = 0.02;

  explicit UiTestScene(const std::string& sceneJson = R"({"objects": []})") {
    std::random_device random;
    directory_ = std::filesystem::temp_directory_path() / ("mb-ui-test-" + std::to_string(random()));
    std::filesystem::create_directories(directory_);
    SceneOptions options;
    options.settingsDirectory = directory_;
    scene_ = std::make_unique<Scene>(options);
    scene_->set_input_source(&pointer_);
    scene_->load_json(nlohmann::json::parse(sceneJson), "ui_test.json");
  }
  ~UiTestScene() {
    scene_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  Scene& scene() { return *scene_; }
  PointerScript& pointer() { return pointer_; }
  GameObject& object(const std::string& path) {
    GameObject* o = scene_->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  void run_frames(int frames) {
    for (int i = 0; i < frames; ++i) scene_->step(kFrameSeconds);
  }
  void run_seconds(double seconds) { run_frames(static_cast<int>(seconds / kFrameSeconds + 0.5)); }
  // Runs until every queued pointer action has been fed, plus one frame.
  void run_pointer() {
    while (pointer_.queued() > 0) run_frames(1);
    run_frames(1);
  }
  // Press on one frame, release on the next.
  void tap(glm::vec2 p, glm::vec2 releaseAt) {
    pointer_.press(p);
    pointer_.release(releaseAt);
    run_pointer();
  }
  void tap(glm::vec2 p) { tap(p, p); }

 private:
  std::filesystem::path directory_;
  PointerScript pointer_;
  std::unique_ptr<Scene> scene_;
};

}  // namespace mb::testing
