#pragma once
// The one scripted pointer of the tests: actions queued for the coming
// frames, one per frame, applied when the scene polls its input at the start
// of a frame (a press set on the scene's Input before `step` would lose its
// "pressed this frame" edge to the frame's input reset).

#include <deque>
#include <functional>

#include <glm/glm.hpp>

#include "platform/runtime/scene.h"

namespace mb::test {

class PointerScript : public InputSource {
 public:
  void press_at(glm::vec2 pixel);
  void press();  // down where the pointer is
  void move_to(glm::vec2 pixel);
  void release();  // up where the pointer is
  void release_at(glm::vec2 pixel);
  void tap_at(glm::vec2 pixel) {  // down in one frame, up in the next
    press_at(pixel);
    release();
  }
  void idle();  // a frame without a change
  void back() {  // the Back key in one frame
    then([](Input& in) { in.press_back(); });
  }
  size_t queued() const { return frames_.size(); }
  void poll(Scene& scene, Input& input) override;

 private:
  void then(std::function<void(Input&)> action) { frames_.push_back(std::move(action)); }
  std::deque<std::function<void(Input&)>> frames_;
};

}  // namespace mb::test
