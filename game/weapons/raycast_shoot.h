#pragma once
// Aim marker. Every frame a ray of `range` world units goes straight ahead
// of the object (its local forward, in world space); where it hits, the
// `crosshair_icon` UI element is placed on the screen over the hit point and
// a diagnostic line in `rayColor` is added for development views. Without a
// hit the crosshair keeps its last place. Nothing that is hit is affected.

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class RaycastShoot : public Component {
 public:
  ObjectRef plus_image;                     // UI image switched on at start
  float range = 100.0f;                     // world units
  Color rayColor{1.0f, 0.0f, 0.0f, 1.0f};   // diagnostic line colour
  ObjectRef crosshair_icon;                 // UI element with a RectTransform

  void on_load() override;
  void on_start() override;
  void on_update() override;

 private:
  void place_crosshair(glm::vec3 worldPoint);
};

}  // namespace mb
