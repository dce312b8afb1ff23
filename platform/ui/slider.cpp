/*
 * Keeps a number inside a range, lets the pointer drag it and stretches a fill object to match.
 * The setters and on_create end in clamp, on_update turns the pointer position into a value
 * through set_normalized_value, and on_late_update writes the result into the fill's anchors.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace mb {

void Slider::set_value(float value) {
  value_ = value;
  clamp();
}

void Slider::set_range(float minValue, float maxValue) {
  if (std::isnan(minValue) || std::isnan(maxValue)) return;
  minValue_ = std::min(minValue, maxValue);
  maxValue_ = std::max(minValue, maxValue);
  clamp();
}

float Slider::normalized_value() const {
  float span = maxValue_ - minValue_;
  return span > 0.0f ? (value_ - minValue_) / span : 0.0f;
}

void Slider::set_normalized_value(float t) { set_value(minValue_ + (maxValue_ - minValue_) * t); }

void Slider::clamp() {
  // std::clamp needs its bounds in order, and a scene may load them backwards, so the swap comes
  // first. A NaN value falls to the minimum.
  if (minValue_ > maxValue_) std::swap(minValue_, maxValue_);
  value_ = std::isnan(value_) ? minValue_ : std::clamp(value_, minValue_, maxValue_);
}

void Slider::on_create() { clamp(); }

void Slider::on_update() {
  const Input& input = scene().input();
  RectTransform* rt = object().get<RectTransform>();
  if (!interactable || !rt) {
    dragging_ = false;
    return;
  }
  if (input.pointer_down()) {
    GameObject* hit = scene().system<UiSystem>().hit_test(input.pointer_position());
    // A drag starts only when the press lands on the slider or something below it in the tree; it
    // then carries on outside the rectangle while held.
    dragging_ = hit && (hit == &object() || hit->is_descendant_of(object()));
  }
  if (dragging_ && input.pointer_held()) {
    UiRect r = rt->screen_rect();
    glm::vec2 size = glm::max(r.size(), glm::vec2(1e-3f));
    glm::vec2 t = (input.pointer_position() - r.min) / size;
    set_normalized_value(std::clamp(vertical ? t.y : t.x, 0.0f, 1.0f));
  }
  if (!input.pointer_held()) dragging_ = false;
}

void Slider::on_late_update() {
  if (!fill.valid()) return;
  RectTransform* rt = fill->get<RectTransform>();
  if (!rt) return;
  // The fill covers its share of what lies past anchorMin: with anchorMin 0.2 and a half-full
  // slider, anchorMax becomes 0.2 + 0.8 * 0.5 = 0.6.
  if (vertical) rt->anchorMax.y = rt->anchorMin.y + (1.0f - rt->anchorMin.y) * normalized_value();
  else rt->anchorMax.x = rt->anchorMin.x + (1.0f - rt->anchorMin.x) * normalized_value();
}

void Slider::describe(ClassBuilder<Slider>& c) {
  c.field("value", &Slider::value_);
  c.field("minValue", &Slider::minValue_);
  c.field("maxValue", &Slider::maxValue_);
  c.field("fill", &Slider::fill);
  c.field("vertical", &Slider::vertical);
  c.field("interactable", &Slider::interactable);
}

MB_REGISTER_COMPONENT(Slider, &Slider::describe);

}  // namespace mb
