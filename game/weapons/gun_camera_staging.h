#pragma once
// What the second and third recipes' stagings share: a gun and a camera rig
// brought in at the start, and a final stage in which the level-1 light goes
// off, the city comes on, the final gun and camera glide into place and,
// once that camera has turned, the staged gun gives way to the playable snow
// gun. The scene-bound names are the same in both (`level2` declares five
// more between the two groups), so one scene layout serves both.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/registry.h"

namespace mb {

class GunCameraStaging : public Component {
 public:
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

  // Final stage (a delayed call by this name).
  void gun_cam_final_movement();

  // The fields up to the light, and from the final gun on, in the order the
  // scene lists them.
  template <class T>
  static void register_opening_fields(ClassBuilder<T>& c);
  template <class T>
  static void register_final_fields(ClassBuilder<T>& c);

 protected:
  // Light off, city on, `gun_cam_final_movement` after `delaySeconds`.
  void begin_final_stage(double delaySeconds);

 private:
  void final_stage_done();
};

template <class T>
void GunCameraStaging::register_opening_fields(ClassBuilder<T>& c) {
  MB_FIELD(c, gun2);
  MB_FIELD(c, gun2_destination);
  MB_FIELD(c, gun2_movingDuration);
  MB_FIELD(c, gun2_rotatingDuration);
  MB_FIELD(c, level2_cam);
  MB_FIELD(c, level2_cam_destination);
  MB_FIELD(c, level2_cam_movingDuration);
  MB_FIELD(c, level2_cam_rotatingDuration);
  MB_FIELD(c, city);
  MB_FIELD(c, level1_directional_light_off);
}

template <class T>
void GunCameraStaging::register_final_fields(ClassBuilder<T>& c) {
  MB_FIELD(c, gun2_final);
  MB_FIELD(c, gun2_final_destination);
  MB_FIELD(c, gun2_final_movingDuration);
  MB_FIELD(c, gun2_final_rotatingDuration);
  MB_FIELD(c, level2_final_cam);
  MB_FIELD(c, level2_final_cam_destination);
  MB_FIELD(c, level2_final_cam_movingDuration);
  MB_FIELD(c, level2_final_cam_rotatingDuration);
  MB_FIELD(c, snow_gun);
  c.operation("gun_cam_final_movement", &T::gun_cam_final_movement);
}

}  // namespace mb
