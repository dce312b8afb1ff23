/*
 * Turns a radius, checked when set and again on validation, into a Bullet sphere sized by the
 * object's world scale.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider_fields.h"

namespace mb {

void SphereCollider::set_radius(float radius) {
  radius_ = checked_size(*this, "radius", radius);
  // Runs after the new radius is stored, so a shape built from here on uses it.
  shape_changed();
}

void SphereCollider::validate_fields() { radius_ = checked_size(*this, "radius", radius_); }

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(glm::vec3 worldScale) const {
  glm::vec3 s = glm::abs(worldScale);
  float scaled = radius_ * std::max({s.x, s.y, s.z});
  // The floor gives a zero radius or scale a tiny sphere instead of an empty one.
  return std::make_unique<btSphereShape>(std::max(scaled, 1e-4f));
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
  describe_common(c);
  c.field("radius", &SphereCollider::radius_);
  c.non_negative(&SphereCollider::radius_);
}

MB_REGISTER_COMPONENT(SphereCollider, &SphereCollider::describe);

}  // namespace mb
