#pragma once
// The third recipe's staging. It starts when its object is first on (the
// vessel's verdict switches that object on). The gun glides and turns in
// with the camera rig; when the camera has turned, the level-1 light goes
// off, the city comes on and, 0.5 s later, the final gun and camera glide
// into place; when that camera has turned the staged gun gives way to the
// playable snow gun. There is no test button.

#include "game/weapons/gun_camera_staging.h"

namespace mb {

class level3 : public GunCameraStaging {
 public:
  static constexpr double kFinalStageDelaySeconds = 0.5;  // camera arrived to `gun_cam_final_movement`

  void on_start() override;

 private:
  void camera_arrived();
};

}  // namespace mb
