#pragma once
// Base of the collider components (BoxCollider, SphereCollider,
// CapsuleCollider). A collider takes part in the physics world while it is
// enabled and its object is on.
//
// Ownership: a collider belongs to the nearest rigid body (enabled, on) on
// its own object or an ancestor; a body with several colliders is a
// compound. Without a rigid body the collider is static and follows its
// object's transform, which code and tweens may move: it is re-read every
// fixed step. The body a collider belongs to is re-decided whenever the
// collider or a rigid body above it is switched on or off (not on a bare
// re-parent).
//
// Shapes use the object's world scale (lossy scale; a change is picked up at
// the next fixed step). `center` is in the object's local space, before scale.
// A body's centre of mass is its object's origin.
//
// Triggers (`isTrigger`) never push anything: they report trigger-enter
// notices with every collider that starts to overlap them, including static
// ones. Solid colliders report contact-begin notices when at least one side
// is a dynamic or kinematic body. Queries skip triggers unless asked.

#include <memory>

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/game_object.h"

class btCollisionShape;

namespace mb {

template <class T> class ClassBuilder;
class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
 public:
  bool is_trigger() const { return isTrigger_; }
  void set_trigger(bool trigger);
  glm::vec3 center() const { return center_; }
  void set_center(glm::vec3 localCenter);

  // The rigid body this collider belongs to, or null for a static collider
  // (also null while the collider is not taking part).
  Rigidbody* attached_rigidbody() const;
  // The object carrying the attached rigid body, else this collider's own object.
  GameObject& body_object() const;
  // Whether the collider is currently in the physics world.
  bool in_world() const { return world_ != nullptr; }

  void on_create() override;
  void on_enable() override;
  void on_disable() override;

  // Builds the Bullet shape for the given world scale, centred on the origin
  // (the centre offset is applied by the caller).
  virtual std::unique_ptr<btCollisionShape> make_shape(glm::vec3 worldScale) const = 0;

  template <class T> static void describe_common(ClassBuilder<T>& c);

 protected:
  // Called by derived classes when a size changes: the shape is rebuilt.
  void shape_changed();
  // Makes scene-loaded sizes sane, logging what was wrong (on creation).
  virtual void validate_fields() {}

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  PhysicsWorld* world_ = nullptr;  // set while registered in the world
  int record_ = -1;                // index of the world's record of this collider
};

}  // namespace mb
