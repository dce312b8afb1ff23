#pragma once
// Spins its object about its own vertical (y) axis at a steady rate of game
// time. The weapon staging switches it on and off on the guns, or removes it.

#include "platform/runtime/component.h"

namespace mb {

class rotate_continueously : public Component {
 public:
  float rotationSpeed = 90.0f;  // degrees per second

  void on_update() override;
};

}  // namespace mb
