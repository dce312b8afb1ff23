#include "game/scenarios/explosion_force.h"

#include <cmath>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr size_t kReservedEffects = 4;    // effect copies alive at once
constexpr size_t kReservedInRange = 256;  // colliders a blast reaches
}  // namespace

// Room for what a blast lists, so that going off allocates nothing.
void ExplosionForce::on_load() {
  effects_.reserve(kReservedEffects);
  inRange_.reserve(kReservedInRange);
}

// A push that is not a number would throw every body in range to nowhere.
void ExplosionForce::on_create() {
  if (std::isfinite(explosionForce)) return;
  refs::report(*this, explosionForce, fmt::format("{} is not a force; using 0", explosionForce));
  explosionForce = 0.0f;
}

// Runs even while the component is disabled: contact notices are not gated.
void ExplosionForce::on_contact_begin(const Contact& contact) {
  const GameObject* other = contact.other_object();
  if (other && is_own_effect(*other)) return;
  GameObject* effect = copy_effect();
  if (!other || !other->compare_tag(tags::kEnemy)) return;  // the copy stays
  sound::cue(*this, "explode");
  invoke("tnt_destroy", kFuseSeconds);
  push_bodies_around();
  if (effect) scene().destroy(*effect, kEffectLifeSeconds);
}

GameObject* ExplosionForce::copy_effect() {
  GameObject* source = refs::object(*this, explosion);
  if (!source) return nullptr;
  GameObject& copy = scene().instantiate(*source, object().position(), object().rotation());
  effects_.push_back(copy.ref());
  return &copy;
}

bool ExplosionForce::is_own_effect(const GameObject& other) {
  std::erase_if(effects_, [](const ObjectRef& ref) { return !ref.valid(); });
  for (const ObjectRef& ref : effects_) {
    if (&other != ref.get() && !other.is_descendant_of(*ref)) continue;
    refs::report(*this, explosion, "the effect has a solid collider touching the explosive; ignored");
    return true;
  }
  return false;
}

// Only a collider whose own object carries a rigid body pushes it: a child
// collider of a compound body adds nothing, a body with two colliders in
// range is pushed twice.
void ExplosionForce::push_bodies_around() {
  const glm::vec3 centre = object().position();
  scene().system<PhysicsWorld>().overlap_sphere(centre, kBlastRadius, QueryTriggers::Include, inRange_);
  for (const ComponentRef<Collider>& ref : inRange_) {
    Collider* collider = ref.get();
    if (!collider) continue;
    if (Rigidbody* body = collider->object().get<Rigidbody>())
      body->add_explosion_force(explosionForce, centre, kBlastRadius, 0.0f, ForceMode::Force);
  }
}

void ExplosionForce::tnt_destroy() { scene().destroy(object()); }

MB_REGISTER_COMPONENT(ExplosionForce, [](ClassBuilder<ExplosionForce>& c) {
  c.report_faults_once();
  MB_FIELD(c, explosionForce);
  MB_FIELD(c, explosion);
  c.operation("tnt_destroy", &ExplosionForce::tnt_destroy);
});

}  // namespace mb
