#pragma once
// A walking enemy: every frame it moves its object along its own forward
// axis (local -Z) by `speed` x frame time. Each time a trigger volume tagged
// "Fail" is entered, `fail` is scheduled kFailDelaySeconds later, also while
// the component is switched off; it raises the countdown's fail flag. The
// walk keeps going meanwhile.

#include "platform/runtime/component.h"

namespace mb {

class enemy_move : public Component {
 public:
  static constexpr double kFailDelaySeconds = 2.0;

  float speed = 0.0f;  // units per second along the object's forward

  // Sets the countdown's fail flag.
  void fail();

  void on_create() override;
  void on_update() override;
  void on_trigger_enter(Collider& other) override;

 private:
};

}  // namespace mb
