/*
 * Turns a contact into a one-way reaction: on_contact_begin filters by tag, then logs, sounds,
 * switches the other object off and hands over to the animation and the fall. The two helpers look
 * up their components at each hit, and a missing one is reported without stopping the rest.
 */
#include "game/scenarios/cube.h"

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/contact.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr const char* kHitLogLine = "blast ";
}  // namespace

// Runs even while the component is disabled: contact notices are not gated.
void cube::on_contact_begin(const Contact& contact) {
  GameObject* other = contact.other_object();
  // The null test must come first, since the tag is read through the pointer.
  if (!other || !other->compare_tag(tags::kHitting)) return;
  scene().log(kHitLogLine);
  sound::cue(*this, "hit");
  other->set_active(false);
  play_hit_animation();
  start_falling();
}

void cube::play_hit_animation() {
  Animator* animator = object().get<Animator>();
  if (!animator) refs::report(*this, newController, "the object has no Animator to play it on");
  else if (newController.empty()) refs::report(*this, newController, "needs an entry 0 but has 0 entries");
  else animator->set_controller(newController[0]);
}

void cube::start_falling() {
  // Gravity and collider are handled independently: without a Rigidbody the capsule is still
  // moved, and the reverse.
  if (Rigidbody* body = object().get<Rigidbody>()) body->set_use_gravity(true);
  else refs::report(*this, "Rigidbody", "the object has no Rigidbody to let fall");
  if (CapsuleCollider* capsule = object().get<CapsuleCollider>()) capsule->set_center(kHitCenter);
  else refs::report(*this, "CapsuleCollider", "the object has no CapsuleCollider to move");
}

MB_REGISTER_COMPONENT(cube, [](ClassBuilder<cube>& c) {
  c.report_faults_once();
  MB_FIELD(c, newController);
  c.min_entries(&cube::newController, 1);
});

}  // namespace mb
