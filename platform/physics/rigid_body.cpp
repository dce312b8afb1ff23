/*
 * Holds a rigid body's settings and motion and passes them to the physics world, which does the
 * simulating. While world_ is set, motion calls go to the world's body; while it is null, they
 * change velocity_ or gather in the pending fields. world_ is never assigned here: enabling and
 * disabling ask PhysicsWorld to add or remove the body, and as a friend class it can reach the
 * private state. Setters store the value first and refresh the world's body afterwards. Scene
 * loading has its own path, through the described fields and the constraints codec.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/physics/physics_world.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/json_file.h"

namespace mb {

namespace {

bool finite(float v) { return std::isfinite(v); }
bool finite(glm::vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }

struct ConstraintName {
  const char* name;
  RigidbodyConstraints bits;
};
// Combined masks are entries of their own, so an array in a scene may mix single axes with groups;
// the bits are ORed and overlaps do no harm.
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// ---------------------------------------------------------------- [SECTION] settings

void Rigidbody::set_mass(float kg) {
  // The finite test is needed for NaN, which would pass a plain `<= 0` comparison. On rejection
  // the previous mass stays.
  if (!finite(kg) || kg <= 0.0f) {
    scene().log(fmt::format("{}: Rigidbody mass must be positive, got {}; ignored", object().path(), kg));
    return;
  }
  massKg_ = kg;
  if (world_) world_->refresh_body(*this);
}

void Rigidbody::set_drag(float drag) {
  // Negative, NaN and infinite values all become 0, without a log line.
  drag_ = finite(drag) && drag > 0.0f ? drag : 0.0f;
  if (world_) world_->refresh_body(*this);
}

void Rigidbody::set_angular_drag(float drag) {
  angularDrag_ = finite(drag) && drag > 0.0f ? drag : 0.0f;
  if (world_) world_->refresh_body(*this);
}

void Rigidbody::set_use_gravity(bool on) {
  useGravity_ = on;
  if (world_) world_->refresh_body(*this);
}

void Rigidbody::set_kinematic(bool on) {
  isKinematic_ = on;
  if (world_) world_->refresh_body(*this);
}

void Rigidbody::set_constraints(RigidbodyConstraints constraints) {
  // Bits outside the freeze bits are dropped, e.g. 3 is stored as 2 (FreezePositionX).
  constraints_ = constraints & RigidbodyConstraints::FreezeAll;
  velocity_ *= linear_mask();
  angularVelocity_ *= angular_mask();
  if (world_) world_->refresh_body(*this);
}

// 1 for a free axis and 0 for a frozen one, so multiplying a velocity by it clears just the frozen
// axes. FreezePositionY gives (1, 0, 1).
glm::vec3 Rigidbody::linear_mask() const {
  using C = RigidbodyConstraints;
  return {has_any(constraints_, C::FreezePositionX) ? 0.0f : 1.0f, has_any(constraints_, C::FreezePositionY) ? 0.0f : 1.0f,
          has_any(constraints_, C::FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 Rigidbody::angular_mask() const {
  using C = RigidbodyConstraints;
  return {has_any(constraints_, C::FreezeRotationX) ? 0.0f : 1.0f, has_any(constraints_, C::FreezeRotationY) ? 0.0f : 1.0f,
          has_any(constraints_, C::FreezeRotationZ) ? 0.0f : 1.0f};
}

// ---------------------------------------------------------------- [SECTION] motion

glm::vec3 Rigidbody::velocity() const {
  // velocity_ is only the value last set through this class; once the body is in the world, the
  // live one has to be asked for.
  if (!world_) return velocity_;
  glm::vec3 linear, angular;
  world_->get_body_velocity(*this, linear, angular);
  return linear;
}

glm::vec3 Rigidbody::angular_velocity() const {
  if (!world_) return angularVelocity_;
  glm::vec3 linear, angular;
  world_->get_body_velocity(*this, linear, angular);
  return angular;
}

void Rigidbody::set_velocity(glm::vec3 worldPerSecond) {
  if (!finite(worldPerSecond)) return;
  velocity_ = worldPerSecond * linear_mask();
  // The world takes both velocities together, so the live angular one is read and handed back;
  // passing angularVelocity_ could bring back an old spin.
  if (world_) world_->set_body_velocity(*this, velocity_, angular_velocity());
}

void Rigidbody::set_angular_velocity(glm::vec3 radiansPerSecond) {
  if (!finite(radiansPerSecond)) return;
  angularVelocity_ = radiansPerSecond * angular_mask();
  if (world_) world_->set_body_velocity(*this, velocity(), angularVelocity_);
}

void Rigidbody::add_force(glm::vec3 force, ForceMode mode) {
  if (!finite(force) || isKinematic_) return;
  // Both mass-free modes are scaled by the mass here so that the later division cancels it. With
  // mass 4, a VelocityChange of 3 becomes an impulse of 12, and 12 / 4 gives 3 again.
  if (mode == ForceMode::Acceleration) force *= massKg_;
  if (mode == ForceMode::VelocityChange) force *= massKg_;
  bool atOnce = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  if (world_) {
    if (atOnce) world_->apply_body_impulse(*this, force, glm::vec3(0.0f));
    else world_->apply_body_force(*this, force, glm::vec3(0.0f));
  } else if (atOnce) {
    // Out of the world an impulse can be turned into velocity straight away, since the mass is
    // known; the mask keeps frozen axes at 0.
    velocity_ += force / massKg_ * linear_mask();
  } else {
    pendingForce_ += force;
  }
}

void Rigidbody::add_torque(glm::vec3 torque, ForceMode mode) {
  if (!finite(torque) || isKinematic_) return;
  if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
    // Mass-free: a direct change of angular velocity (over one step for Acceleration).
    float scale = mode == ForceMode::Acceleration ? float(kFixedStepSeconds) : 1.0f;
    // Goes through the setter, so frozen axes stay masked and it works in or out of the world.
    // Repeated calls add up, because each starts from the current angular velocity.
    set_angular_velocity(angular_velocity() + torque * scale);
    return;
  }
  bool atOnce = mode == ForceMode::Impulse;
  if (world_) {
    if (atOnce) world_->apply_body_impulse(*this, glm::vec3(0.0f), torque);
    else world_->apply_body_force(*this, glm::vec3(0.0f), torque);
  } else if (atOnce) {
    // Unlike a linear impulse, this cannot become a velocity yet: that takes the body's inertia,
    // which this class does not hold.
    pendingTorqueImpulse_ += torque;
  } else {
    pendingTorque_ += torque;
  }
}

void Rigidbody::add_explosion_force(float force, glm::vec3 centre, float radius, float upwardsModifier,
                                    ForceMode mode) {
  if (!finite(force) || !finite(centre) || !finite(radius) || !finite(upwardsModifier)) return;
  glm::vec3 at = position();
  float distance = glm::length(at - centre);
  if (radius > 0.0f && distance > radius) return;
  // Falloff uses the distance to the real centre, not the lowered one. Force 100, radius 10 and
  // distance 4 give 100 * (1 - 0.4) = 60.
  float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
  // Lowering the origin tilts the push upwards without changing its strength.
  glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
  glm::vec3 away = at - from;
  float length = glm::length(away);
  // A body sitting at the lowered centre has no direction to normalise, so it is pushed straight
  // up instead of dividing by zero.
  glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
  add_force(direction * strength, mode);
}

glm::vec3 Rigidbody::position() const { return world_ ? world_->body_position(*this) : object().position(); }

bool Rigidbody::is_sleeping() const { return world_ && world_->body_sleeping(*this); }

void Rigidbody::wake_up() {
  if (world_) world_->wake_body(*this);
}

// ---------------------------------------------------------------- [SECTION] lifecycle

void Rigidbody::validate_fields() {
  if (!finite(massKg_) || massKg_ <= 0.0f) {
    scene().log(fmt::format("{}: Rigidbody field \"mass\" must be positive, got {}; using 1", object().path(), massKg_));
    massKg_ = 1.0f;
  }
  if (!finite(drag_) || drag_ < 0.0f) drag_ = 0.0f;
  if (!finite(angularDrag_) || angularDrag_ < 0.0f) angularDrag_ = 0.0f;
}

void Rigidbody::on_create() { validate_fields(); }

void Rigidbody::on_enable() { scene().system<PhysicsWorld>().add_body(*this); }

void Rigidbody::on_disable() {
  // world_ is null when the body is not in the world, and then there is nothing to remove.
  if (world_) world_->remove_body(*this);
}

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
  c.field("mass", &Rigidbody::massKg_);
  c.field("drag", &Rigidbody::drag_);
  c.field("angularDrag", &Rigidbody::angularDrag_);
  c.field("useGravity", &Rigidbody::useGravity_);
  c.field("isKinematic", &Rigidbody::isKinematic_);
  c.field("constraints", &Rigidbody::constraints_);
  c.non_negative(&Rigidbody::massKg_, &Rigidbody::drag_, &Rigidbody::angularDrag_);
}

MB_REGISTER_COMPONENT(Rigidbody, &Rigidbody::describe);

// ---------------------------------------------------------------- [SECTION] scene field

bool FieldCodec<RigidbodyConstraints>::read(RigidbodyConstraints& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_number_integer()) {
    // Accepts any combination of the freeze bits: 122 passes, while 1 and 128 are refused.
    int64_t bits = j.get<int64_t>();
    if (bits < 0 || (bits & ~int64_t(RigidbodyConstraints::FreezeAll)) != 0)
      return ctx.error(fmt::format("constraints {} has bits outside the freeze bits (2..64, all = 126)", bits));
    out = RigidbodyConstraints(uint32_t(bits));
    return true;
  }
  if (!j.is_array()) return ctx.error("expected an int of freeze bits or an array of their names, got " + std::string(j.type_name()));
  RigidbodyConstraints bits = RigidbodyConstraints::None;
  // Names are ORed together, so FreezePositionZ with FreezeRotation gives 8 | 112 = 120, and an
  // empty array gives None. `out` is assigned only after every name is recognised, so a failed
  // read leaves it unchanged.
  for (const nlohmann::json& item : j) {
    const ConstraintName* found = nullptr;
    for (const ConstraintName& n : kConstraintNames)
      if (item.is_string() && item.get<std::string>() == n.name) found = &n;
    if (!found) return ctx.error("unknown constraint " + json_excerpt(item) + " (e.g. \"FreezePositionX\", \"FreezeRotation\")");
    bits = bits | found->bits;
  }
  out = bits;
  return true;
}

// Writes the integer form even if the scene listed names; read() accepts both.
void FieldCodec<RigidbodyConstraints>::write(const RigidbodyConstraints& value, nlohmann::json& out) { out = uint32_t(value); }

}  // namespace mb
