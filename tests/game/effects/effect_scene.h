#pragma once
// Fixture for the tests of small self-contained game components (effects,
// particle controllers, UI animation): an inline JSON scene, a pointer whose
// presses and releases land in the coming frames, and lookups that fail the
// test loudly.

#include <deque>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/runtime/scene.h"
#include "tests/support/test_scene.h"

namespace mb::test {

// Pointer changes for the coming frames, one per frame, applied when the
// scene polls its input (a press set on the scene's Input before `step`
// would lose its "pressed this frame" edge to the frame's input reset).
class QueuedPointer : public InputSource {
 public:
  void press();    // down in the next frame still to receive a change; held after
  void release();  // up in the next frame still to receive a change
  void poll(Scene& scene, Input& input) override;

 private:
  std::deque<bool> changes_;  // true: press, false: release
};

struct EffectScene : SceneFixture {
  QueuedPointer pointer;

  EffectScene();
  explicit EffectScene(const std::string& json) : EffectScene() { load(json); }
  // Components that stop tweens when torn down write trace events from the
  // scene's destructor; `events` is gone by then, so the sink goes first.
  ~EffectScene();
  GameObject& object(std::string_view path) const;
  template <class T>
  T& component(std::string_view path) const;
  // Runs one frame in which the pointer goes down / up.
  void press_frame();
  void release_frame();
  // Holds the pointer down for `frames` frames of `frameSeconds`; lets go
  // with one more frame.
  double frameSeconds = 0.02;
  void hold(int frames);
  void let_go();
  // "log" events whose text contains `text`.
  int log_count(std::string_view text) const;
};

template <class T>
T& EffectScene::component(std::string_view path) const {
  T* c = object(path).get<T>();
  if (!c) throw std::runtime_error("no such component on " + std::string(path));
  return *c;
}

}  // namespace mb::test
