/*
 * Runs the level's opening as a chain of timed steps and brings shelves in through one shared
 * helper. Creation publishes the component in the scene slot, then the start routine schedules the
 * first colour and the upper body by operation name and waits itself for `mc`. The end of the
 * upper body's move leads on to the first shelf. The other shelves, the later colours and the
 * prompts have no timer here and wait for a call.
 */
#include "game/selection/animation_controller.h"

#include "game/common/scene_refs.h"
#include "game/common/staged_move.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

// Can return null, as the callers' checks expect: the slot holds a presenter only once one has
// been created.
animation_controller* animation_controller::velmora(Scene& scene) { return scene.slot<animation_controller>(); }

// The time scale outlives a reload, and a lost scenario leaves it at 0; the
// presenter exists from the start of every run, so it puts time back to
// normal speed before anything of the level waits on game time.
void animation_controller::on_create() {
  // Filled on creation rather than at start, because other components look the presenter up in
  // their own start, as `bottle` does to switch the selection bar off.
  scene().set_slot<animation_controller>(this);
  scene().set_time_scale(1.0);
}

void animation_controller::on_start() { start_routine(opening()); }

// Both delays count from the start of the routine, not from each other: the colour comes at 0.5 s,
// `mc` at 1 s and the upper body at 1.5 s.
Routine animation_controller::opening() {
  invoke("upper_body_open", kUpperBodyDelaySeconds);
  invoke("obi_color", kColorDelaySeconds);
  refs::set_active(*this, selection_bar, true);
  co_await wait_seconds(kMcDelaySeconds);
  refs::set_active(*this, mc, true);
}

void animation_controller::upper_body_open() {
  // The rest of the chain hangs on this move: if the part or its destination is missing,
  // `upper_body_opened` is not reached and the first shelf is not scheduled. With `movingDuration`
  // 2 the move ends at 3.5 s and the shelf sets off at 4.5 s.
  const StagedMove body = StagedMove::of(*this, upper_body, destination);
  if (body.ready()) body.move(movingDuration, *this, &animation_controller::upper_body_opened);
}

// The upper body turns only once its move has ended.
void animation_controller::upper_body_opened() {
  StagedMove::of(*this, upper_body, destination).rotate(rotatingDuration);
  // Counted from the start of the turn, not its end, so with a `rotatingDuration` above 1 s the
  // shelf comes in while the upper body is still turning.
  invoke("first_list_on", kFirstListDelaySeconds);
}

// A shelf that is unset or already removed is not brought in. The shelf
// moves and turns at the same time.
void animation_controller::bring_list_in(const ObjectRef& list, const ObjectRef& listDestination,
                                         float movingSeconds, float rotatingSeconds) {
  GameObject* shelf = list.get();
  if (!shelf) return;
  GameObject* target = refs::object(*this, listDestination);
  if (!target) return;
  // Played only after shelf and destination are both found, so a shelf that stays put makes no
  // sound.
  sound::cue(*this, "shelf_in");
  const StagedMove in{shelf, target};
  in.move(movingSeconds);
  in.rotate(rotatingSeconds);
}

void animation_controller::first_list_on() {
  bring_list_in(first_list, first_list_destination, first_list_movingDuration, first_list_rotatingDuration);
}

void animation_controller::second_list_on() {
  bring_list_in(second_list, second_list_destination, second_list_movingDuration, second_list_rotatingDuration);
}

void animation_controller::third_list_on() {
  bring_list_in(third_list, third_list_destination, third_list_movingDuration, third_list_rotatingDuration);
}

void animation_controller::obi_color() {
  // Clears all colours first, since `color1` to `color4` only switch their own entry on and leave
  // the others as they are.
  for (size_t i = 0; i < water_color.size(); ++i) refs::set_entry_active(*this, water_color, i, false);
  color1();
}

// The entry is one less than the number in the name. Whoever changes the colour has to switch the
// previous one off, or both stay on.
void animation_controller::color1() { refs::set_entry_active(*this, water_color, 0, true); }
void animation_controller::color2() { refs::set_entry_active(*this, water_color, 1, true); }
void animation_controller::color3() { refs::set_entry_active(*this, water_color, 2, true); }
void animation_controller::color4() { refs::set_entry_active(*this, water_color, 3, true); }

// As with the colours, this only switches a prompt on; hiding an earlier prompt is up to the
// caller.
void animation_controller::text1() {
  refs::set_entry_active(*this, selection_bar_text, 0, true);
}
void animation_controller::text2() {
  refs::set_entry_active(*this, selection_bar_text, 1, true);
}
void animation_controller::text3() {
  refs::set_entry_active(*this, selection_bar_text, 2, true);
}

MB_REGISTER_COMPONENT(animation_controller, [](ClassBuilder<animation_controller>& c) {
  MB_FIELD(c, mc);
  MB_FIELD(c, upper_body);
  MB_FIELD(c, destination);
  MB_FIELD(c, movingDuration);
  MB_FIELD(c, rotatingDuration);
  MB_FIELD(c, water_color);
  MB_FIELD(c, selection_bar);
  MB_FIELD(c, selection_bar_text);
  MB_FIELD(c, first_list);
  MB_FIELD(c, first_list_destination);
  MB_FIELD(c, first_list_movingDuration);
  MB_FIELD(c, first_list_rotatingDuration);
  MB_FIELD(c, second_list);
  MB_FIELD(c, second_list_destination);
  MB_FIELD(c, second_list_movingDuration);
  MB_FIELD(c, second_list_rotatingDuration);
  MB_FIELD(c, third_list);
  MB_FIELD(c, third_list_destination);
  MB_FIELD(c, third_list_movingDuration);
  MB_FIELD(c, third_list_rotatingDuration);
  // These strings are what `invoke` looks up, so a renamed entry must be changed in the scheduling
  // calls above as well.
  c.operation("upper_body_open", &animation_controller::upper_body_open);
  c.operation("first_list_on", &animation_controller::first_list_on);
  c.operation("second_list_on", &animation_controller::second_list_on);
  c.operation("third_list_on", &animation_controller::third_list_on);
  c.operation("obi_color", &animation_controller::obi_color);
  c.operation("color1", &animation_controller::color1);
  c.operation("color2", &animation_controller::color2);
  c.operation("color3", &animation_controller::color3);
  c.operation("color4", &animation_controller::color4);
  c.operation("text1", &animation_controller::text1);
  c.operation("text2", &animation_controller::text2);
  c.operation("text3", &animation_controller::text3);
  c.non_negative(&animation_controller::movingDuration, &animation_controller::rotatingDuration,
      &animation_controller::first_list_movingDuration, &animation_controller::first_list_rotatingDuration,
      &animation_controller::second_list_movingDuration, &animation_controller::second_list_rotatingDuration,
      &animation_controller::third_list_movingDuration, &animation_controller::third_list_rotatingDuration);
  // The counts follow the highest entries used above: `color4` takes entry 3 and `text3` entry 2.
  c.min_entries(&animation_controller::water_color, 4);
  c.min_entries(&animation_controller::selection_bar_text, 3);
});

}  // namespace mb
