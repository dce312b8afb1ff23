#pragma once
// A won scenario celebrates: the first frame its win `panel` shows,
// `confetti` (a burst of particles) is set `distance` in front of `camera`
// (the main camera when unset), `rise` above its line of sight, facing it,
// and switched on, and the
// "celebrate" cue sounds. The panel's own animator brings it in. A panel
// that comes on again later (the watchers show it every frame) celebrates
// no more.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class WinCelebration : public Component {
 public:
  ObjectRef panel;     // the scenario's win panel
  ObjectRef confetti;  // placed before the camera and switched on
  ObjectRef camera;    // the camera the win is seen through; unset: the main one
  float distance = 6.0f;
  float rise = -1.5f;   // negative: below the line of sight, so the burst rises through the picture

  void on_late_update() override;

 private:
  void place_before_camera(GameObject& burst);
};

}  // namespace mb
