#pragma once
// The on-screen joystick: a UI object (with a RectTransform) whose rectangle
// is the base; `knob` is an optional child UI object that follows the drag.
//
// A pointer press inside the base starts a drag; while the pointer is held
// the deflection is (pointer - base centre) / base radius, limited to the unit
// circle, with `deadZone` (0..1) of the radius reading as 0. Release returns
// both values to 0. horizontal() and vertical() are -1..1 (right and up
// positive).
//
// Snapping (`snapX`, `snapY`): that axis reads only -1, 0 or 1. It is 0 while
// the deflection points within 22.5 degrees of the other axis (so the eight
// compass directions come out clean), otherwise the sign of its value.

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/ui/pointer_target.h"

namespace mb {

class Joystick : public Component, public PointerTarget {
 public:
  ObjectRef knob;
  float deadZone = 0.0f;
  float knobRange = 1.0f;  // knob travel in base radii
  bool snapX = false;
  bool snapY = false;

  float horizontal() const;
  float vertical() const;
  glm::vec2 direction() const { return {horizontal(), vertical()}; }
  bool dragging() const { return dragging_; }
  bool catches_pointer() const override { return true; }  // the whole base, always

  void on_update() override;
  void on_disable() override;  // lets go: values return to 0

 private:
  void drag_to(glm::vec2 windowPoint);
  void release();
  float snapped(float value, float other) const;
  glm::vec2 raw_{0.0f};
  bool dragging_ = false;
};

}  // namespace mb
