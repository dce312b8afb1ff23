#pragma once
// The weapon test of the first recipe. The vessel's `fight` step enables it
// (the scene keeps it disabled until then). While it waits for the player
// the displayed gun spins and the test controls show; a test rotation turns the test object; the test
// button puts the vessel into fight mode, hides the displayed gun and glides
// the final gun and the camera into place in two stages, then switches the
// fog on and, 1.5 s later, the object of the first enemy_move it finds.
//
// The sequence keeps no state of its own: its progress lives in its pending
// tweens and delayed calls, so the UI operations may run again.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class shooting_gun : public Component {
 public:
  static constexpr float kFogDensity = 0.025f;       // set when the second stage ends
  static constexpr double kEnemyDelaySeconds = 1.5;  // second stage ended to `enemy_movement_on`

  ObjectRef final_gun;
  ObjectRef final_gun_destination;
  float final_gun_movingDuration = 0.0f;
  float final_gun_rotatingDuration = 0.0f;
  ObjectRef final_cam;
  ObjectRef final_cam_destination;
  float final_cam_movingDuration = 0.0f;
  float final_cam_rotatingDuration = 0.0f;
  ObjectRef old_gun_off;  // the gun on display; carries a rotate_continueously
  ObjectRef test_gun;
  ObjectRef test_gun_destination;
  float test_gun_rotatingDuration = 0.0f;
  ObjectRef gun_final_movement;
  ObjectRef gun_final_movement_destination;
  float gun_final_movement_movingDuration = 0.0f;
  float gun_final_movement_rotatingDuration = 0.0f;
  ObjectRef cam_final_movemennnt;
  ObjectRef cam_final_movement_destination;
  float cam_final_movemennnt_movingDuration = 0.0f;
  float cam_final_movemennnt_rotatingDuration = 0.0f;
  // The test controls (test rotation and test button), shown when the test
  // begins; optional, the scene may show them some other way.
  ObjectRef testing_btn;

  // UI bindings.
  void test_gun_rotation();
  void test_gun_btn();
  void press_and_shoot_off();
  // Second stage: runs when the camera's first turn has ended.
  void gun_cam_final_movement();
  // Delayed call after the second stage.
  void enemy_movement_on();

  void on_start() override;

 private:
  void spin_displayed_gun(bool on);
  void spin_displayed_gun_again() { spin_displayed_gun(true); }  // a tween step
  void set_spin(GameObject& shown, bool on);
  void second_stage_done();
};

}  // namespace mb
