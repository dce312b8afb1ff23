/*
 * Turns the stick's deflection into an orientation without carrying any angle from step to step;
 * the one thing remembered is that a missing joystick was reported.
 */
#include "game/weapons/new_behaviour_script.h"

#include "game/common/aim.h"
#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void NewBehaviourScript::on_fixed_update() {
  const Joystick* stick = _joystick.get();
  if (!stick) {
    if (!reportedMissingJoystick) refs::report(*this, _joystick, "the joystick is not set or no longer exists");
    reportedMissingJoystick = true;
    return;
  }
  const float v = stick->vertical();
  const float h = stick->horizontal();
  if (v == 0.0f && h == 0.0f) return;
  // Absolute, not added up: with rotationSpeed 30, holding h at 0.5 keeps a 15 degree turn.
  object().set_euler_angles(aim::euler_degrees(h * rotationSpeed, v * rotationSpeed));
}

MB_REGISTER_COMPONENT(NewBehaviourScript, [](ClassBuilder<NewBehaviourScript>& c) {
  MB_FIELD(c, _rigidbody);
  MB_FIELD(c, _joystick);
  MB_FIELD(c, rotationSpeed);
});

}  // namespace mb
