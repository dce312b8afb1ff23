#pragma once
// Drags its own object sideways. A press whose camera ray hits a collider of
// this very object (not a child's) starts a drag; while it lasts the object's
// world x follows the pointer at 0.01 world units per pixel from where it
// was at the press, with its y and z unchanged. A release ends the drag.

#include "platform/runtime/component.h"

namespace mb {

class ObjectDrag : public Component {
 public:
  static constexpr float kWorldUnitsPerPixel = 0.01f;

  void on_update() override;

 private:
  bool pressed_on_own_object() const;

  bool isDragging = false;
  float initialMousePositionX = 0.0f;   // pointer x in pixels at the press
  float initialObjectPositionX = 0.0f;  // world x at the press
};

}  // namespace mb
