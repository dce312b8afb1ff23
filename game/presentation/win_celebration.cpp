/*
 * Waits for the win panel, then places and starts the confetti, sounds a cue and disables itself
 * so that none of it repeats.
 */
#include "game/presentation/win_celebration.h"

#include "game/common/scene_refs.h"
#include "platform/audio/sound_cues.h"
#include "platform/render/camera.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void WinCelebration::on_late_update() {
  const GameObject* p = refs::object(*this, panel);
  if (!p || !p->active_in_hierarchy()) return;
  if (GameObject* burst = refs::object(*this, confetti)) {
    // Placed before it is switched on, so the burst starts from its new position.
    place_before_camera(*burst);
    burst->set_active(true);
  }
  sound::cue(*this, "celebrate");
  set_enabled(false);
}

// The burst faces the camera, so its particles rise across the picture.
void WinCelebration::place_before_camera(GameObject& burst) {
  const GameObject* seen = camera.get();
  if (!seen) {
    const Camera* main = Camera::main(scene());
    // With no camera at all the burst keeps its present position, and the caller still switches it
    // on.
    if (!main) return;
    seen = &main->object();
  }
  const GameObject& eye = *seen;
  // The offsets follow the camera's own axes: 6 and -1.5 mean six units ahead and one and a half
  // below, even when the view is tilted.
  burst.set_position(eye.position() + eye.forward() * distance + eye.up() * rise);
  burst.set_rotation(eye.rotation());
}

MB_REGISTER_COMPONENT(WinCelebration, [](ClassBuilder<WinCelebration>& c) {
  c.report_faults_once();
  MB_FIELD(c, panel);
  MB_FIELD(c, confetti);
  MB_FIELD(c, distance);
  MB_FIELD(c, camera);
  MB_FIELD(c, rise);
  c.non_negative(&WinCelebration::distance);
});

}  // namespace mb
