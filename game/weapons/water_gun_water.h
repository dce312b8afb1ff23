#pragma once
// The water gun's stream: visible exactly while the player holds the
// pointer. On its start it enables the drag aim control on
// `water_gun_rotation_on`. The test handler of after_mixing enables it.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class water_gun_water : public Component {
 public:
  ObjectRef water;                  // the stream
  ObjectRef water_gun_rotation_on;  // carries a rotation_controller

  void on_start() override;
  void on_update() override;

 private:
};

}  // namespace mb
