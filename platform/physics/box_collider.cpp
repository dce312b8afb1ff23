/*
 * Edge lengths pass through checked_size on both routes in, the setter and creation, and
 * make_shape turns them into scaled half extents for Bullet.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider_fields.h"

namespace mb {

namespace {
constexpr float kMinHalfExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;  // Bullet's, kept inside the box so the box stays exact
}  // namespace

void BoxCollider::set_size(glm::vec3 size) {
  size_ = {checked_size(*this, "size", size.x), checked_size(*this, "size", size.y), checked_size(*this, "size", size.z)};
  shape_changed();
}

void BoxCollider::validate_fields() {
  // Needs no shape_changed(), as this runs on creation, before on_enable registers the collider.
  size_ = {checked_size(*this, "size", size_.x), checked_size(*this, "size", size_.y), checked_size(*this, "size", size_.z)};
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(glm::vec3 worldScale) const {
  // abs() accepts mirrored (negative) scales, and the floor gives a zero size some thickness.
  glm::vec3 half = glm::max(glm::abs(size_ * worldScale) * 0.5f, glm::vec3(kMinHalfExtent));
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // Small boxes (shrinking pieces) need a margin below their half size.
  float smallest = std::min({half.x, half.y, half.z});
  // With a smallest half extent of 0.025 the margin is 0.0125 instead of 0.04.
  box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
  return box;
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
  describe_common(c);
  c.field("size", &BoxCollider::size_);
  c.non_negative(&BoxCollider::size_);
}

MB_REGISTER_COMPONENT(BoxCollider, &BoxCollider::describe);

}  // namespace mb
