/*
 * Follows a pointer drag that starts on the base, keeps the deflection in `raw_` and moves the
 * knob with it. Snapping is applied only when horizontal() or vertical() is read, so the knob
 * moves smoothly even when the values step.
 */
#include "platform/joystick/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace mb {

namespace {
// tan(22.5 degrees): an axis snaps to 0 when the deflection is this close to the other axis.
constexpr float kSnapSlope = 0.41421356f;
}  // namespace

// For (0.9, 0.3) the vertical value is 0, since 0.3 is below 0.9 * 0.414 = 0.37, and the
// horizontal one is 1. The test for zero is needed at rest, where 0 < 0 fails and the result would
// be -1.
float Joystick::snapped(float value, float other) const {
  if (value == 0.0f || std::abs(value) < std::abs(other) * kSnapSlope) return 0.0f;
  return value > 0.0f ? 1.0f : -1.0f;
}

float Joystick::horizontal() const { return snapX ? snapped(raw_.x, raw_.y) : raw_.x; }
float Joystick::vertical() const { return snapY ? snapped(raw_.y, raw_.x) : raw_.y; }

void Joystick::on_update() {
  const Input& input = scene().input();
  if (input.pointer_down()) {
    GameObject* hit = scene().system<UiSystem>().hit_test(input.pointer_position());
    // A hit on a descendant counts too, so the knob doesn't block the base under it.
    if (hit && (hit == &object() || hit->is_descendant_of(object()))) dragging_ = true;
  }
  if (dragging_ && input.pointer_held()) drag_to(input.pointer_position());
  // Runs after drag_to, so a press and release within one frame end at zero.
  if (dragging_ && (input.pointer_up() || !input.pointer_held())) release();
}

void Joystick::drag_to(glm::vec2 windowPoint) {
  RectTransform* rt = object().get<RectTransform>();
  if (!rt) return;
  UiRect base = rt->screen_rect();
  // The floor avoids a division by zero for an empty rectangle.
  glm::vec2 half = glm::max(base.size() * 0.5f, glm::vec2(1e-3f));
  glm::vec2 d = (windowPoint - base.center()) / half;
  float length = glm::length(d);
  if (length > 1.0f) d /= length;
  // Values past the dead zone aren't rescaled: with 0.2, a length of 0.1 reads 0 and 0.3 stays
  // 0.3.
  raw_ = length < std::clamp(deadZone, 0.0f, 1.0f) ? glm::vec2(0.0f) : d;
  if (!knob.valid()) return;
  if (RectTransform* k = knob->get<RectTransform>()) {
    UiRect canvasBase = rt->canvas_rect();
    k->set_anchored_position(raw_ * canvasBase.size() * 0.5f * knobRange);
  }
}

void Joystick::release() {
  dragging_ = false;
  raw_ = glm::vec2(0.0f);
  if (knob.valid())
    if (RectTransform* k = knob->get<RectTransform>()) k->set_anchored_position(glm::vec2(0.0f));
}

void Joystick::on_disable() { release(); }

MB_REGISTER_COMPONENT(Joystick, [](ClassBuilder<Joystick>& c) {
  c.field("knob", &Joystick::knob);
  c.field("deadZone", &Joystick::deadZone);
  c.field("knobRange", &Joystick::knobRange);
  c.field("snapX", &Joystick::snapX);
  c.field("snapY", &Joystick::snapY);
  c.non_negative(&Joystick::deadZone, &Joystick::knobRange);
});

}  // namespace mb
