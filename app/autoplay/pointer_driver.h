#pragma once
// The autoplay's finger. It feeds the scene's Input the way the device layer
// feeds a mouse or a finger (press, move, release at screen pixels), once per
// frame when the scene polls its input. A tap is a press on one frame and a
// release at the same point on the next; a drag presses, then moves the held
// pointer, never outside the screen.

#include <optional>

#include <glm/glm.hpp>

namespace mb {
class Input;
}

namespace mb::app {

// One thing the finger does on a frame, at screen pixels (origin bottom left).
struct PointerAction {
  enum class Kind { Press, Move, Release };
  Kind kind;
  glm::vec2 at;
};

class PointerDriver {
 public:
  void tap(glm::vec2 point);
  void press(glm::vec2 point);  // and keep holding
  void move_to(glm::vec2 point);
  void release();

  bool held() const { return wantHeld_; }
  bool tapping() const { return tapStage_ != TapStage::None; }
  glm::vec2 press_point() const { return pressPoint_; }

  // What to do this frame for what was asked since the last one, if
  // anything. `screen` bounds the moves.
  std::optional<PointerAction> next(glm::vec2 screen);
  // Applies next() to the scene's Input.
  void feed(Input& input, glm::vec2 screen);

 private:
  enum class TapStage { None, Press, Release };

  bool wantHeld_ = false;
  bool fedHeld_ = false;
  glm::vec2 target_{0.0f};
  glm::vec2 fed_{-1.0f};
  glm::vec2 pressPoint_{0.0f};
  TapStage tapStage_ = TapStage::None;
};

}  // namespace mb::app
