/*
 * Radius, height and axis are checked when set and again on creation, then make_shape scales them
 * and picks the Bullet capsule class for the axis. A rejected axis keeps the current one in the
 * setter, but falls back to 1 on creation, where no earlier good value exists.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "platform/physics/collider_fields.h"
#include "platform/runtime/scene.h"

namespace mb {

void CapsuleCollider::set_radius(float radius) {
  radius_ = checked_size(*this, "radius", radius);
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = checked_size(*this, "height", height);
  shape_changed();
}

void CapsuleCollider::set_axis(int axis) {
  if (axis < 0 || axis > 2) {
    scene().log(fmt::format("{}: CapsuleCollider field \"axis\" must be 0, 1 or 2, got {}; ignored", object().path(), axis));
    return;
  }
  axis_ = axis;
  shape_changed();
}

void CapsuleCollider::validate_fields() {
  radius_ = checked_size(*this, "radius", radius_);
  height_ = checked_size(*this, "height", height_);
  if (axis_ < 0 || axis_ > 2) {
    scene().log(fmt::format("{}: CapsuleCollider field \"axis\" must be 0, 1 or 2, got {}; using 1", object().path(), axis_));
    axis_ = 1;
  }
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(glm::vec3 worldScale) const {
  glm::vec3 s = glm::abs(worldScale);
  // Keeps the index into the scale within 0..2 whatever the field holds.
  int axis = std::clamp(axis_, 0, 2);  // a bad scene value is reported on load
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float radius = std::max(radius_ * across, 1e-4f);
  // Bullet's height is the straight part between the two caps.
  float straight = std::max(height_ * s[axis] - 2.0f * radius, 0.0f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
  return std::make_unique<btCapsuleShape>(radius, straight);
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
  describe_common(c);
  c.field("radius", &CapsuleCollider::radius_);
  c.field("height", &CapsuleCollider::height_);
  c.field("axis", &CapsuleCollider::axis_);
  c.non_negative(&CapsuleCollider::radius_, &CapsuleCollider::height_);
}

MB_REGISTER_COMPONENT(CapsuleCollider, &CapsuleCollider::describe);

}  // namespace mb
