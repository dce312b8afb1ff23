#pragma once
// Input from SDL for a windowed run: the pointer from the mouse's left button
// or from touch (the first finger down is the pointer until it lifts; other
// fingers are ignored), and the axes "Horizontal" and "Vertical" from the
// arrow keys and WASD (-1, 0 or 1).
//
// The window loop hands every SDL event to `handle_event`; `poll` (called by
// the scene at the start of a frame) replays them in order, so a press and
// a release within one frame are both seen. Positions are converted to
// drawable pixels with the origin at the bottom left. SDL's mouse events
// synthesised from touch (and touch events synthesised from the mouse) are
// ignored, so a touch is never seen twice.

#include <cstdint>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/runtime/scene.h"

namespace mb {

class SdlInput : public InputSource {
 public:
  // Sizes are read from `window` as events come; with no window (tests)
  // they are the ones given to `set_sizes`.
  explicit SdlInput(SDL_Window* window) : window_(window) {}
  void set_sizes(glm::vec2 windowPoints, glm::vec2 drawablePixels);

  void handle_event(const SDL_Event& event);
  void poll(Scene& scene, Input& input) override;
  // Forgets a finger or button that is down: the app went to the background,
  // where its release may never come.
  void let_go();

 private:
  enum class Kind { Press, Move, Release, Back };
  struct PointerEvent {
    Kind kind;
    glm::vec2 position;
  };

  void read_sizes();
  glm::vec2 from_window(int x, int y) const;     // window points, top-left origin
  glm::vec2 from_touch(float x, float y) const;  // 0..1, top-left origin
  void push(Kind kind, glm::vec2 position) { pending_.push_back({kind, position}); }

  SDL_Window* window_;
  glm::vec2 windowSize_{540.0f, 960.0f};
  glm::vec2 drawableSize_{540.0f, 960.0f};
  std::vector<PointerEvent> pending_;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  bool mouseDown_ = false;
};

}  // namespace mb
