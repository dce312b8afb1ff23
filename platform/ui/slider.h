#pragma once
// A UI slider: a value kept within minValue..maxValue (by every setter and
// when read from a scene).
//
// Display: when `fill` is set, the slider sets that object's RectTransform
// anchorMax.x (horizontal) or anchorMax.y (vertical) to the normalised value
// every frame, so an authored fill image grows with the value. When
// `interactable`, pressing and dragging inside the slider's own rectangle
// sets the value.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/ui/pointer_target.h"

namespace mb {

template <class T> class ClassBuilder;

class Slider : public Component, public PointerTarget {
 public:
  float value() const { return value_; }
  void set_value(float value);
  float min_value() const { return minValue_; }
  float max_value() const { return maxValue_; }
  // Sets the range (swapped if given backwards) and re-clamps the value.
  void set_range(float minValue, float maxValue);
  // 0 at minValue, 1 at maxValue (0 for an empty range).
  float normalized_value() const;
  void set_normalized_value(float t);
  bool catches_pointer() const override { return interactable; }

  ObjectRef fill;              // optional fill object, see above
  bool vertical = false;       // fill direction: bottom to top instead of left to right
  bool interactable = false;   // the pointer drags the value

  void on_create() override;       // clamps values read from the scene
  void on_update() override;       // pointer drag when interactable
  void on_late_update() override;  // keeps the fill object in step
  static void describe(ClassBuilder<Slider>& c);

 private:
  void clamp();
  bool dragging_ = false;
  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
};

}  // namespace mb
