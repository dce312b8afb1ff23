#pragma once
// Wobbles the character's upper body while this component's object is on:
// a local turn to (1, 0, 0) degrees and back, 0.1 s each way, without end.
// Switching the object off levels the body and stops the wobble, so every
// new wobble starts from level. The hold-to-mix bar switches the object on
// while the pointer is held.

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/tween/tween.h"

namespace mb {

class CubeRotator : public Component {
 public:
  static constexpr glm::vec3 kWobbleEulerDegrees{1.0f, 0.0f, 0.0f};
  static constexpr float kWobbleHalfSeconds = 0.1f;  // there, then back in as long

  ObjectRef upper_body;  // the body to wobble

  void on_enable() override;
  void on_disable() override;

 private:
  TweenHandle velmora;  // the running wobble, kept to stop it
};

}  // namespace mb
