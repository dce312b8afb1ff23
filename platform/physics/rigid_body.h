#pragma once
// A rigid body moved by the physics world. It takes part while it is enabled
// and its object is on; its colliders are those on its object and on
// descendants without a rigid body of their own (see collider.h). A body
// without any solid collider is simulated as a small sphere.
//
// Dynamic bodies: the world writes their pose to the object after every
// fixed step; moving the object by code teleports the body. Kinematic
// bodies follow their object's transform every fixed step and push dynamic
// bodies without being pushed.
//
// Every setter works at any time, also before the body first takes part
// (`obj.add<Rigidbody>()` then `set_mass`); velocities and forces given while
// it is out of the world apply when it joins. Forces (ForceMode::Force,
// Acceleration) act over the next fixed step.
//
// Scene fields: mass (kg, > 0), drag, angularDrag (per second: each step the
// velocity is multiplied by 1 / (1 + drag * step)), useGravity, isKinematic,
// constraints (an int of the bits below, or an array of their names, e.g.
// ["FreezePositionX", "FreezePositionZ", "FreezeRotation"]).

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"

namespace mb {

template <class T> class ClassBuilder;
class PhysicsWorld;

// Freeze bits, world axes. Values are the usual ones, so
// "everything frozen but the y position" is FreezeAll & ~FreezePositionY = 122.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
constexpr bool has_any(RigidbodyConstraints value, RigidbodyConstraints bits) { return (value & bits) != RigidbodyConstraints::None; }

enum class ForceMode {
  Force,           // newtons, over the fixed step: dv = F * step / mass
  Impulse,         // newton-seconds, at once: dv = F / mass
  VelocityChange,  // dv = F, ignoring mass
  Acceleration,    // over the fixed step, ignoring mass: dv = F * step
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return massKg_; }
  void set_mass(float kg);  // non-positive or non-finite values are logged and ignored
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angularDrag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return useGravity_; }
  void set_use_gravity(bool on);
  bool is_kinematic() const { return isKinematic_; }
  void set_kinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints constraints);  // frozen axes also lose their velocity

  glm::vec3 velocity() const;                         // world units per second
  void set_velocity(glm::vec3 worldPerSecond);        // frozen axes stay 0
  glm::vec3 angular_velocity() const;                 // radians per second, world axes
  void set_angular_velocity(glm::vec3 radiansPerSecond);

  void add_force(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void add_torque(glm::vec3 torque, ForceMode mode = ForceMode::Force);  // Impulse: a torque impulse
  // Pushes the body away from `centre`: along the line from the centre (moved
  // down by `upwardsModifier`) to the body's centre, with a strength falling
  // off linearly from `force` at the centre to 0 at `radius`; nothing beyond
  // the radius. A radius <= 0 means no falloff and no limit.
  void add_explosion_force(float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

  // The body's world position (its object's, between steps).
  glm::vec3 position() const;
  bool is_sleeping() const;
  void wake_up();
  bool in_world() const { return world_ != nullptr; }

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  static void describe(ClassBuilder<Rigidbody>& c);

 private:
  friend class PhysicsWorld;
  void validate_fields();
  glm::vec3 linear_mask() const;
  glm::vec3 angular_mask() const;
  float massKg_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Kept while out of the world; the world's body holds the live values.
  glm::vec3 velocity_{0.0f}, angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f}, pendingTorque_{0.0f}, pendingTorqueImpulse_{0.0f};
  PhysicsWorld* world_ = nullptr;
  int record_ = -1;
};

template <>
struct FieldCodec<RigidbodyConstraints> {
  static std::string type_name() { return "constraints"; }
  static bool read(RigidbodyConstraints& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const RigidbodyConstraints& value, nlohmann::json& out);
};

}  // namespace mb
