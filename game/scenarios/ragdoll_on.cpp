#include "game/scenarios/ragdoll_on.h"

#include "game/common/tags.h"
#include "game/scenarios/enemy_move.h"
#include "platform/anim/animator.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/contact.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
}  // namespace

// Runs even while the component is disabled: contact notices are not gated.
void ragdoll_on::on_contact_begin(const Contact& contact) {
  const GameObject* other = contact.other_object();
  if (!other || !other->compare_tag(tags::kHitting)) return;
  go_limp();
  invoke("this_destroy", kRemoveDelaySeconds);
}

// Each part is optional: a character without one simply keeps none to stop.
void ragdoll_on::go_limp() {
  GameObject& self = object();
  if (Animator* animator = self.get<Animator>()) animator->set_enabled(false);
  if (CapsuleCollider* capsule = self.get<CapsuleCollider>()) capsule->set_enabled(false);
  if (enemy_move* walking = self.get<enemy_move>()) walking->set_enabled(false);
  self.set_parent(nullptr, true);
}

void ragdoll_on::this_destroy() { scene().destroy(object()); }

MB_REGISTER_COMPONENT(ragdoll_on, [](ClassBuilder<ragdoll_on>& c) { c.operation("this_destroy", &ragdoll_on::this_destroy); });

}  // namespace mb
