#pragma once
// An axis-aligned box in its object's space: `size` (full edge lengths,
// before scale) around `center`. Scene fields: isTrigger, center, size.

#include "platform/physics/collider.h"

namespace mb {

class BoxCollider : public Collider {
 public:
  glm::vec3 size() const { return size_; }
  void set_size(glm::vec3 size);

  std::unique_ptr<btCollisionShape> make_shape(glm::vec3 worldScale) const override;
  static void describe(ClassBuilder<BoxCollider>& c);

 private:
  void validate_fields() override;
  glm::vec3 size_{1.0f};
};

}  // namespace mb
