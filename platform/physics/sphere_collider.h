#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of the
// object's world scale. Scene fields: isTrigger, center, radius.

#include "platform/physics/collider.h"

namespace mb {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);

  std::unique_ptr<btCollisionShape> make_shape(glm::vec3 worldScale) const override;
  static void describe(ClassBuilder<SphereCollider>& c);

 private:
  void validate_fields() override;
  float radius_ = 0.5f;
};

}  // namespace mb
