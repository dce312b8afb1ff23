#pragma once
// Keeps its object's world x within [Minimum_Position_of_x,
// Maximum_Position_of_x] every frame; y and z stay.

#include "platform/runtime/component.h"

namespace mb {

class boundary : public Component {
 public:
  float Minimum_Position_of_x = 0.0f;  // world units
  float Maximum_Position_of_x = 0.0f;  // world units

  void on_start() override;
  void on_update() override;
};

}  // namespace mb
