#pragma once
// The scene's physics world, a SceneSystem over Bullet 3:
// `scene.system<PhysicsWorld>()`. Gravity (0, -9.81, 0).
//
// Each fixed step (after the components' fixed steps):
//   1. objects -> Bullet: static colliders, triggers and kinematic bodies
//      take their objects' world poses; dynamic bodies whose object was
//      moved by code are teleported; changed world scales rebuild shapes;
//   2. one Bullet step of the fixed step;
//   3. Bullet -> objects: dynamic bodies write their poses;
//   4. notices: every pair of colliders that touches now and did not at the
//      end of the previous step is collected first, then delivered
//      (contact begin for solid pairs, trigger enter when either is a
//      trigger), each side to every component on its collider's object and,
//      when different, on its body's object, also to disabled components.
//      Handles are re-checked before each delivery, so a handler may destroy
//      or switch off either object. A pair that separates and touches again
//      is reported again. Only begin/enter notices exist.
//
// Queries see the world as it is now: colliders switched off or destroyed
// earlier in the frame are already gone, and objects moved by code since the
// last step are found where they are now. Only colliders that are enabled,
// on objects that are on, take part. Trigger colliders are skipped unless
// `QueryTriggers::Include` is given.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/scene.h"

namespace mb {

enum class QueryTriggers { Ignore, Include };

struct RaycastHit {
  ComponentRef<Collider> collider;
  ComponentRef<Rigidbody> rigidbody;  // the hit collider's body; unset for a static collider
  ObjectRef object;                   // the hit collider's own object
  ObjectRef bodyObject;               // the rigid body's object, else the collider's own object
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit surface normal at the hit point
  float distance = 0.0f;   // from the ray origin, world units
};

struct PhysicsState;  // the Bullet side, internal to platform/physics

constexpr float kUnlimitedDistance = 1.0e7f;  // a ray "without length limit"

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  glm::vec3 gravity() const;
  void set_gravity(glm::vec3 metresPerSecond2);

  // Closest hit along `direction` (any length but zero) from `origin`, up to
  // `maxDistance` world units. A ray starting inside a collider does not hit it.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kUnlimitedDistance,
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider whose volume overlaps the sphere, each once, in a stable
  // order (the order they joined the world).
  std::vector<ComponentRef<Collider>> overlap_sphere(glm::vec3 centre, float radius,
                                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // The same into `out` (emptied first), which keeps its room from call to call.
  void overlap_sphere(glm::vec3 centre, float radius, QueryTriggers triggers, std::vector<ComponentRef<Collider>>& out);

  void fixed_step(double stepSeconds) override;
  void loaded() override;  // the load's colliders join the broadphase together

  // Counts for tests and the inspector.
  size_t body_count() const;
  size_t collider_count() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend struct PhysicsState;

  void add_collider(Collider& collider);
  void remove_collider(Collider& collider);
  void rebuild_collider(Collider& collider);
  void add_body(Rigidbody& body);
  void remove_body(Rigidbody& body);
  void refresh_body(Rigidbody& body);  // mass, drag, gravity, kinematic, constraints changed
  void set_body_velocity(Rigidbody& body, glm::vec3 linear, glm::vec3 angular);
  void get_body_velocity(const Rigidbody& body, glm::vec3& linear, glm::vec3& angular) const;
  void apply_body_force(Rigidbody& body, glm::vec3 force, glm::vec3 torque);
  void apply_body_impulse(Rigidbody& body, glm::vec3 impulse, glm::vec3 torqueImpulse);
  glm::vec3 body_position(const Rigidbody& body);
  bool body_sleeping(const Rigidbody& body) const;
  void wake_body(Rigidbody& body);
  Rigidbody* collider_body(const Collider& collider) const;

  // Internal steps (physics_world.cpp, physics_notices.cpp).
  Rigidbody* find_owner(GameObject& object) const;
  void place_collider(int record);
  void unplace_collider(int record, bool rebuildBody);
  void make_standalone(int record);
  void rebuild_body_shape(int body);
  void configure_body(int body);
  void link_body(int body, bool inWorld);
  void sync_from_objects(bool forQuery);
  void sync_body(int body, bool forQuery);
  bool rescale_in_place(int body, int collider, glm::vec3 worldScale);
  void forget_rescaled_marks();
  void refresh_mass(int body);
  void sync_standalone(int record);
  void write_back();
  void deliver_new_contacts();
  void prepare_for_pooled_copies();

  Scene& scene_;
  std::unique_ptr<PhysicsState> state_;
};

}  // namespace mb
