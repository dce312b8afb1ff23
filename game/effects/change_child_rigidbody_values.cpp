/*
 * Gathers the bodies once, then overwrites drag and mass on those still alive whenever the pointer
 * goes down.
 */
#include "game/effects/change_child_rigidbody_values.h"

#include "platform/physics/rigid_body.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void ChangeChildRigidbodyValues::on_start() {
  std::vector<Rigidbody*> found;
  object().get_all_in_children(found);
  // Raw pointers become handles here, because a body may be removed before a later tap.
  childRigidbodies.assign(found.begin(), found.end());
}

void ChangeChildRigidbodyValues::on_update() {
  if (!scene().input().pointer_down()) return;
  for (const ComponentRef<Rigidbody>& body : childRigidbodies) {
    if (!body.valid()) continue;
    body->set_drag(kTapDrag);
    body->set_mass(kTapMassKg);
  }
}

MB_REGISTER_COMPONENT(ChangeChildRigidbodyValues);

}  // namespace mb
