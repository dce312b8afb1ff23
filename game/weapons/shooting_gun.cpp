#include "game/weapons/shooting_gun.h"

#include "game/common/scene_refs.h"
#include "game/common/staged_move.h"
#include "game/effects/rotate_continueously.h"
#include "game/mixing/list_off.h"
#include "game/scenarios/enemy_move.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void shooting_gun::on_start() {
  spin_displayed_gun(true);
  if (GameObject* controls = testing_btn.get()) controls->set_active(true);
}

void shooting_gun::spin_displayed_gun(bool on) {
  if (GameObject* shown = refs::object(*this, old_gun_off)) set_spin(*shown, on);
}

void shooting_gun::set_spin(GameObject& shown, bool on) {
  if (rotate_continueously* spin = shown.get<rotate_continueously>()) spin->set_enabled(on);
  else refs::report(*this, old_gun_off, "the object has no rotate_continueously component");
}

// Once the test object has turned, the displayed gun is set spinning again
// (also when the test button has hidden it meanwhile: then nothing shows).
void shooting_gun::test_gun_rotation() {
  StagedMove::of(*this, test_gun, test_gun_destination)
      .rotate(test_gun_rotatingDuration, *this, &shooting_gun::spin_displayed_gun_again);
}

// The displayed gun is switched on and off again around fight mode: it ends
// hidden and no longer spinning, whatever state it was in.
void shooting_gun::test_gun_btn() {
  GameObject* shown = refs::object(*this, old_gun_off);
  if (shown) shown->set_active(true);
  if (list_off* vessel = list_off::velmora(scene())) vessel->fight_mode_on();
  else refs::report(*this, "test_gun_btn", "the scene has no list_off to switch fight mode on");
  if (shown) {
    set_spin(*shown, false);
    shown->set_active(false);
  }
  const StagedMove gun = StagedMove::of(*this, final_gun, final_gun_destination);
  gun.move(final_gun_movingDuration);
  gun.rotate(final_gun_rotatingDuration);
  const StagedMove cam = StagedMove::of(*this, final_cam, final_cam_destination);
  cam.move(final_cam_movingDuration);
  cam.rotate(final_cam_rotatingDuration, *this, &shooting_gun::gun_cam_final_movement);
}

void shooting_gun::gun_cam_final_movement() {
  const StagedMove gun = StagedMove::of(*this, gun_final_movement, gun_final_movement_destination);
  gun.move(gun_final_movement_movingDuration);
  gun.rotate(gun_final_movement_rotatingDuration);
  const StagedMove cam = StagedMove::of(*this, cam_final_movemennnt, cam_final_movement_destination);
  cam.move(cam_final_movemennnt_movingDuration);
  cam.rotate(cam_final_movemennnt_rotatingDuration, *this, &shooting_gun::second_stage_done);
}

void shooting_gun::second_stage_done() {
  RenderSettings& look = scene().system<RenderSystem>().settings();
  look.fog = true;
  look.fogDensity = kFogDensity;
  invoke("enemy_movement_on", kEnemyDelaySeconds);
}

// The scene search only finds components on objects that are on, so this
// confirms the walking enemies' object rather than waking a hidden one;
// which enemies walk is the scene's choice. None found: nothing happens.
void shooting_gun::enemy_movement_on() {
  if (enemy_move* enemy = scene().find_component<enemy_move>()) enemy->object().set_active(true);
}

// A UI control is bound to this; it has no effect.
void shooting_gun::press_and_shoot_off() {}

MB_REGISTER_COMPONENT(shooting_gun, [](ClassBuilder<shooting_gun>& c) {
  MB_FIELD(c, final_gun);
  MB_FIELD(c, final_gun_destination);
  MB_FIELD(c, final_gun_movingDuration);
  MB_FIELD(c, final_gun_rotatingDuration);
  MB_FIELD(c, final_cam);
  MB_FIELD(c, final_cam_destination);
  MB_FIELD(c, final_cam_movingDuration);
  MB_FIELD(c, final_cam_rotatingDuration);
  MB_FIELD(c, old_gun_off);
  MB_FIELD(c, test_gun);
  MB_FIELD(c, test_gun_destination);
  MB_FIELD(c, test_gun_rotatingDuration);
  MB_FIELD(c, gun_final_movement);
  MB_FIELD(c, gun_final_movement_destination);
  MB_FIELD(c, gun_final_movement_movingDuration);
  MB_FIELD(c, gun_final_movement_rotatingDuration);
  MB_FIELD(c, cam_final_movemennnt);
  MB_FIELD(c, cam_final_movement_destination);
  MB_FIELD(c, cam_final_movemennnt_movingDuration);
  MB_FIELD(c, cam_final_movemennnt_rotatingDuration);
  MB_FIELD(c, testing_btn);
  c.operation("test_gun_rotation", &shooting_gun::test_gun_rotation);
  c.operation("test_gun_btn", &shooting_gun::test_gun_btn);
  c.operation("press_and_shoot_off", &shooting_gun::press_and_shoot_off);
  c.operation("gun_cam_final_movement", &shooting_gun::gun_cam_final_movement);
  c.operation("enemy_movement_on", &shooting_gun::enemy_movement_on);
  c.non_negative(&shooting_gun::final_gun_movingDuration, &shooting_gun::final_gun_rotatingDuration,
      &shooting_gun::final_cam_movingDuration, &shooting_gun::final_cam_rotatingDuration,
      &shooting_gun::test_gun_rotatingDuration, &shooting_gun::gun_final_movement_movingDuration,
      &shooting_gun::gun_final_movement_rotatingDuration, &shooting_gun::cam_final_movemennnt_movingDuration,
      &shooting_gun::cam_final_movemennnt_rotatingDuration);
});

}  // namespace mb
