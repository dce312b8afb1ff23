#pragma once
// What a contact-begin notice tells each side of a new solid contact.
// Delivered after the fixed step in which two colliders first touch
// (Component::on_contact_begin), to every component on the object of the
// receiving collider and, when that collider belongs to a rigid body on
// another object, on the body's object too.

#include <glm/glm.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/handle.h"

namespace mb {

struct Contact {
  // The other side's "body object": the object carrying the rigid body of
  // the other collider, or the other collider's own object without one.
  ObjectRef other;
  ComponentRef<Collider> otherCollider;
  ComponentRef<Rigidbody> otherRigidbody;  // unset for a static collider
  ComponentRef<Collider> thisCollider;     // the receiving side's collider
  glm::vec3 point{0.0f};   // world point where the two touch
  glm::vec3 normal{0.0f};  // unit, pointing from the other collider toward this one
  // The other side's velocity minus this side's, both taken just before the
  // step in which the contact began (the impact speed, not the rebound).
  glm::vec3 relativeVelocity{0.0f};

  GameObject* other_object() const { return other.get(); }  // null if already destroyed
};

}  // namespace mb
