#pragma once
// The third recipe's staging. It starts when its object is first on (the
// vessel's verdict switches that object on). The gun glides and turns in
// with the camera rig; when the camera has turned, the level-1 light goes
// off, the city comes on and, 0.5 s later, the final gun and camera glide
// into place; when that camera has turned the staged gun gives way to the
// playable snow gun. There is no test button.
//
// Its fields share the names of level2's (less the five of level2's test
// button stage), so one scene layout serves both.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class level3 : public Component {
 public:
  static constexpr double kFinalStageDelaySeconds = 0.5;  // camera arrived to `gun_cam_final_movement`

  ObjectRef gun2;
  ObjectRef gun2_destination;
  float gun2_movingDuration = 0.0f;
  float gun2_rotatingDuration = 0.0f;
  ObjectRef level2_cam;
  ObjectRef level2_cam_destination;
  float level2_cam_movingDuration = 0.0f;
  float level2_cam_rotatingDuration = 0.0f;
  ObjectRef city;
  ObjectRef level1_directional_light_off;
  ObjectRef gun2_final;
  ObjectRef gun2_final_destination;
  float gun2_final_movingDuration = 0.0f;
  float gun2_final_rotatingDuration = 0.0f;
  ObjectRef level2_final_cam;
  ObjectRef level2_final_cam_destination;
  float level2_final_cam_movingDuration = 0.0f;
  float level2_final_cam_rotatingDuration = 0.0f;
  ObjectRef snow_gun;

  // Final stage (delayed call after the camera rig's first turn).
  void gun_cam_final_movement();

  void on_start() override;

 private:
  void camera_arrived();
  void final_stage_done();
};

}  // namespace mb
