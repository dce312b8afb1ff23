/*
 * Plays the reveal of two objects and then hands over to the final stage. The steps are chained by
 * completion: `on_start()` moves both objects and turns the second, the end of that turn runs
 * `rotae_gun()` for the first, and the end of that one runs `reveal_done()`, which starts the spin
 * and shows the button. `testing_gun()` and `gun_level3()` are the two ways on, and both go
 * through `hand_over_to_final()`.
 */
#include "game/weapons/after_mixing.h"

#include "game/common/scene_refs.h"
#include "game/common/staged_move.h"
#include "game/effects/rotate_continueously.h"
#include "game/weapons/final_environment.h"
#include "game/weapons/rotation_controller.h"
#include "game/weapons/water_gun_water.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

// Pairs an object with the destination at the same index, so both lists must be kept in the same
// order.
StagedMove revealed(const after_mixing& owner, size_t index) {
  return StagedMove::entry(owner, owner.final_object, owner.final_object_1st_destination, index);
}

}  // namespace

// The first object only moves here; it turns in `rotae_gun`, possibly while
// its move is still running.
void after_mixing::on_start() {
  sound::cue(*this, "reveal");
  revealed(*this, 0).move(final_object_moving_duraion);
  const StagedMove second = revealed(*this, 1);
  second.move(final_object_moving_duraion);
  // This completion is what continues the reveal. With a turn of 2 s and a move of 3 s, the second
  // object turns from 0 to 2 s and the first from 2 to 4 s, still moving during its first second
  // of turning.
  second.rotate(final_object_rotating_duration, *this, &after_mixing::rotae_gun);
}

void after_mixing::rotae_gun() {
  revealed(*this, 0).rotate(final_object_rotating_duration, *this, &after_mixing::reveal_done);
}

void after_mixing::reveal_done() {
  // A missing spin is only reported; the button still appears, so the player can go on.
  if (rotate_continueously* spin = object().get<rotate_continueously>()) spin->set_enabled(true);
  else refs::report(*this, "rotae_gun", "the own object has no rotate_continueously component to spin");
  refs::set_active(*this, testing_btn, true);
}

void after_mixing::testing_gun() {
  refs::set_active(*this, monkey_cam, true);
  hand_over_to_final();
}

void after_mixing::gun_level3() {
  hand_over_to_final();
  // Runs after the hand-over, which has switched `water_gun_final` on. `testing_gun()` leaves this
  // component as it is and switches `monkey_cam` on instead.
  refs::set_component_enabled<rotation_controller>(*this, water_gun_final, true);
}

// Removing the spin (not just disabling it) leaves the own object in the
// orientation it has now. A second press finds the spin already gone.
void after_mixing::hand_over_to_final() {
  refs::set_active(*this, testing_btn, false);
  if (rotate_continueously* spin = object().get<rotate_continueously>()) scene().destroy(*spin);
  // `final` is switched on before its two components are enabled.
  refs::set_active(*this, final, true);
  refs::set_component_enabled<final_environment>(*this, final, true);
  refs::set_component_enabled<water_gun_water>(*this, final, true);
  refs::set_active(*this, water_gun_final, true);
}

MB_REGISTER_COMPONENT(after_mixing, [](ClassBuilder<after_mixing>& c) {
  MB_FIELD(c, final_object);
  MB_FIELD(c, final_object_1st_destination);
  MB_FIELD(c, final_object_moving_duraion);
  MB_FIELD(c, final_object_rotating_duration);
  MB_FIELD(c, testing_btn);
  MB_FIELD(c, final);
  MB_FIELD(c, water_gun_final);
  MB_FIELD(c, monkey_cam);
  c.operation("rotae_gun", &after_mixing::rotae_gun);
  c.operation("testing_gun", &after_mixing::testing_gun);
  c.operation("gun_level3", &after_mixing::gun_level3);
  c.non_negative(&after_mixing::final_object_moving_duraion, &after_mixing::final_object_rotating_duration);
});

}  // namespace mb
