#pragma once
// The freeze scenario's temperature bar: while the pointer is held the first
// slider on `bar` (or below it) sinks at `speed` per second of game time. At
// 0.6 or less the image `uiImage` shows the cold picture `newSprite` (when
// both are set); the bar never sinks below 0.02.

#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace mb {

class temprature : public Component {
 public:
  static constexpr float kColdValue = 0.6f;    // at or below: the cold picture
  static constexpr float kLowestValue = 0.02f;  // the bar's floor

  ObjectRef bar;               // carries the slider (on it or below it)
  float speed = 0.0f;          // slider units per second while held
  ComponentRef<Image> uiImage;  // optional
  std::string newSprite;       // texture name; optional

  void on_update() override;

 private:
  Slider* slider();

  ComponentRef<Slider> slider_;  // found on first use
};

}  // namespace mb
