#pragma once
// Internal to platform/physics: the scene fields every collider shares.

#include "platform/physics/collider.h"
#include "platform/runtime/registry.h"

namespace mb {

template <class T>
void Collider::describe_common(ClassBuilder<T>& c) {
  c.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_));
  c.field("center", static_cast<glm::vec3 T::*>(&Collider::center_));
}

// A size read from a scene or a setter: finite and not negative, else 0 with
// a log line naming the object, the component and the field.
float checked_size(const Component& c, const char* field, float value);

}  // namespace mb
