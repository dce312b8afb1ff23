#pragma once
// The hold-to-mix meter. Shown when the vessel first enables it, it stops
// game time; time runs only while the pointer is held, and the bar fills by
// `speed` per second of held time. Full, it hides itself, lets time run
// freely and removes itself. Everything timed that waits on game time (the
// rest of the mixing show) therefore waits on the player's hold.
//
// The bar's own frame step runs at any time scale. Its fill uses the game
// frame time: a time-scale change applies from the next frame, so the frame
// on which a hold begins after a pause adds nothing.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/ui/image.h"

namespace mb {

class loading_bar : public Component {
 public:
  ObjectRef bg;                   // the bar's background
  ObjectRef bar;                  // its fill: the first UI image on it or below it
  float speed = 0.0f;             // fill gained per second of held time (fill runs 0..1)
  ObjectRef press_and_hold_text;  // the prompt
  ObjectRef upper_body_rotator;   // the upper-body wobble, on while held

  void on_start() override;
  void on_update() override;

 private:
  void finish();

  ComponentRef<Image> fill_;
};

}  // namespace mb
