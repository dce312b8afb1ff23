#pragma once
// Moves the sun of the freeze scenario along its own forward axis at a steady
// rate of game time. The scenario logic (`snow`) switches it on while the
// pointer is held and off on release, so it sits switched off (as a
// component) on an object that is on: the scene search must find it.

#include "platform/runtime/component.h"

namespace mb {

class sun_move : public Component {
 public:
  float speed = 0.0f;  // scene units per second

  void on_update() override;
};

}  // namespace mb
