/*
 * Drives a scene with a scripted pointer. Presses and releases wait in a queue, and a poll hands
 * at most the oldest one to the input, so two queued changes land in separate frames. The frame
 * helpers queue their change before running frames, so with an empty queue it takes effect in the
 * first of them.
 */
#include "tests/game/effects/effect_scene.h"

namespace mb::test {

void QueuedPointer::press() { changes_.push_back(true); }
void QueuedPointer::release() { changes_.push_back(false); }

void QueuedPointer::poll(Scene&, Input& input) {
  if (changes_.empty()) return;
  const glm::vec2 at = input.pointer_position();
  if (changes_.front()) input.press(at);
  else input.release(at);
  changes_.pop_front();
}

EffectScene::EffectScene() { scene.set_input_source(&pointer); }

EffectScene::~EffectScene() {
  scene.trace().set_sink({});
  // `pointer` is destroyed before the base fixture's scene, so the scene must let go of it here.
  scene.set_input_source(nullptr);
}

GameObject& EffectScene::object(std::string_view path) const {
  GameObject* o = scene.find(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}

void EffectScene::press_frame() {
  pointer.press();
  run_frames(1);
}

void EffectScene::release_frame() {
  pointer.release();
  run_frames(1);
}

void EffectScene::hold(int frames) {
  pointer.press();
  run_frames(frames, frameSeconds);
}

void EffectScene::let_go() {
  pointer.release();
  run_frames(1, frameSeconds);
}

int EffectScene::log_count(std::string_view text) const {
  int n = 0;
  for (const auto& e : events)
    if (e["event"] == "log" && e["text"].get<std::string>().find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace mb::test
