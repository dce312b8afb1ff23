#pragma once
// A capsule around `center` along the object's local `axis` (0 = x, 1 = y,
// 2 = z). `height` is the full length including both caps (at least
// 2 * radius). The radius scales with the larger of the two other axes of
// the world scale, the height with the axis' own scale.
// Scene fields: isTrigger, center, radius, height, axis.

#include "platform/physics/collider.h"

namespace mb {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  int axis() const { return axis_; }
  void set_axis(int axis);  // 0, 1 or 2; anything else is logged and ignored

  std::unique_ptr<btCollisionShape> make_shape(glm::vec3 worldScale) const override;
  static void describe(ClassBuilder<CapsuleCollider>& c);

 private:
  void validate_fields() override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

}  // namespace mb
