#pragma once
// Reveals the two weapon objects of a correct mix: both glide to their first
// places while the second turns; then the first turns, the own object starts
// spinning on display and the test button `testing_btn` shows. The button's
// handler (`testing_gun` or `gun_level3`, whichever the scene binds) stops
// the spin for good, switches the final set on and hands over to its
// final_environment and water_gun_water.
//
// No operation enables it: it starts when its object is first on, so the
// scene keeps that object off until the verdict. The own object carries a
// rotate_continueously, disabled at first.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class after_mixing : public Component {
 public:
  std::vector<ObjectRef> final_object;                  // [0] and [1]: the revealed objects
  std::vector<ObjectRef> final_object_1st_destination;  // [0] and [1]: their places
  float final_object_moving_duraion = 0.0f;
  float final_object_rotating_duration = 0.0f;
  ObjectRef testing_btn;
  ObjectRef final;            // carries final_environment and water_gun_water, disabled until the test
  ObjectRef water_gun_final;  // for gun_level3 it carries a rotation_controller
  ObjectRef monkey_cam;

  // Second reveal step: runs when the second object's turn has ended.
  void rotae_gun();
  // Handlers of the test button.
  void testing_gun();
  void gun_level3();

  void on_start() override;

 private:
  void reveal_done();
  void hand_over_to_final();
};

}  // namespace mb
