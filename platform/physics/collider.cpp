/*
 * Keeps a collider's fields valid and passes its changes to the physics world. Fields are
 * validated on creation, enabling registers the collider, and later setter changes go through
 * shape_changed, which acts only while world_ is set.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/physics/collider_fields.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"

namespace mb {

float checked_size(const Component& c, const char* field, float value) {
  // NaN and infinities fail the first test; zero is accepted.
  if (std::isfinite(value) && value >= 0.0f) return value;
  c.scene().log(fmt::format("{}: {} field \"{}\" must be a finite size >= 0, got {}; using 0", c.object().path(),
                            c.class_name(), field, value));
  return 0.0f;
}

void Collider::set_trigger(bool trigger) {
  // An unchanged flag skips the rebuild.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shape_changed();
}

void Collider::set_center(glm::vec3 localCenter) {
  // One bad component rejects the whole point and keeps the old centre.
  if (!std::isfinite(localCenter.x) || !std::isfinite(localCenter.y) || !std::isfinite(localCenter.z)) {
    scene().log(fmt::format("{}: {} centre must be finite; ignored", object().path(), class_name()));
    return;
  }
  center_ = localCenter;
  shape_changed();
}

Rigidbody* Collider::attached_rigidbody() const { return world_ ? world_->collider_body(*this) : nullptr; }

GameObject& Collider::body_object() const {
  Rigidbody* body = attached_rigidbody();
  return body ? body->object() : object();
}

void Collider::on_create() { validate_fields(); }

void Collider::on_enable() { scene().system<PhysicsWorld>().add_collider(*this); }

void Collider::on_disable() {
  // world_ is null when the collider is not registered, leaving nothing to remove.
  if (world_) world_->remove_collider(*this);
}

void Collider::shape_changed() {
  if (world_) world_->rebuild_collider(*this);
}

}  // namespace mb
