#pragma once
// Joystick aiming. Every physics step the on-screen joystick's deflection
// sets the object's world orientation directly: pushed right the aim turns
// right by horizontal x rotationSpeed degrees, pushed up it lifts by
// vertical x rotationSpeed (the convention of game/common/aim.h). A stick
// at rest (both values 0) leaves the last orientation in place.

#include "platform/joystick/joystick.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class NewBehaviourScript : public Component {
 public:
  ComponentRef<Rigidbody> _rigidbody;  // kept for the scene; not read
  ComponentRef<Joystick> _joystick;    // source of the deflection
  float rotationSpeed = 1.0f;          // degrees at full deflection

  void on_fixed_update() override;

 private:
  bool reportedMissingJoystick = false;  // the fault is logged once, not every step
};

}  // namespace mb
