#include "game/mixing/list_off.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "game/common/recipes.h"
#include "game/common/scene_refs.h"
#include "game/common/stage_names.h"
#include "game/common/staged_move.h"
#include "game/common/tags.h"
#include "game/effects/boxvibration.h"
#include "game/flow/game_controller.h"
#include "game/mixing/loading_bar.h"
#include "game/selection/animation_controller.h"
#include "game/selection/list3.h"
#include "game/selection/list_one.h"
#include "game/selection/list_two.h"
#include "game/selection/main_controller.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

namespace {

template <size_t N>
bool has_tag(const std::array<std::string_view, N>& group, const std::string& tag) {
  return std::find(group.begin(), group.end(), tag) != group.end();
}

template <class T>
void publish_shelf(list_off& vessel, size_t index, std::string_view className) {
  GameObject* o = refs::entry(vessel, vessel.list, index);
  if (!o) return;
  if (T* shelf = o->get<T>()) vessel.scene().set_slot<T>(shelf);
  else refs::report(vessel, fmt::format("list[{}]", index), fmt::format("has no {} component", className));
}

}  // namespace

list_off* list_off::velmora(Scene& scene) { return scene.slot<list_off>(); }

// Room for the holder's children and what the shelves hand over to it in play.
void list_off::on_load() {
  constexpr size_t kHandedOverRoom = 32;
  if (GameObject* holder = parentObject.get()) _doomedChildren.reserve(holder->children().size() + kHandedOverRoom);
}

void list_off::on_create() { scene().set_slot<list_off>(this); }

// The shelves publish themselves on creation, but the second and third are
// still off then; publishing all three here makes the slots point at the
// shelves this vessel manages from the first frame on.
void list_off::publish_shelves() {
  publish_shelf<list_one>(*this, 0, "list_one");
  publish_shelf<list_two>(*this, 1, "list_two");
  publish_shelf<list3>(*this, 2, "list3");
}

void list_off::on_start() {
  publish_shelves();
  // Every shelf off but the first. Switching each entry straight to its end
  // state spares the first shelf a needless off/on round per entry.
  GameObject* first = refs::entry(*this, list, 0);
  for (const ObjectRef& entry : list)
    if (GameObject* o = entry.get()) o->set_active(o == first);
  if (animation_controller* presenter = animation_controller::velmora(scene())) set_prompt(presenter, 0, true);
  else refs::report(*this, "on_start", "the scene has no animation_controller to show the first prompt");
}

void list_off::on_trigger_enter(Collider& other) {
  const std::string& tag = other.object().tag();
  const bool first = has_tag(tags::kFirstShelf, tag);
  const bool second = !first && has_tag(tags::kSecondShelf, tag);
  const bool third = !first && !second && has_tag(tags::kThirdShelf, tag);
  if (!first && !second && !third) return;
  sound::cue(*this, "drop");
  animation_controller* presenter = animation_controller::velmora(scene());
  if (!presenter) refs::report(*this, "intake", "the scene has no animation_controller to advance the shelves");
  if (first) take_first_shelf_item(presenter);
  else if (second) take_second_shelf_item(presenter);
  else take_third_shelf_item(presenter);
}

// Entries destroyed or never set are skipped.
void list_off::switch_shelves_off() {
  for (const ObjectRef& entry : list)
    if (GameObject* o = entry.get()) o->set_active(false);
}

void list_off::switch_shelf_on(size_t index) {
  if (index < list.size())
    if (GameObject* o = list[index].get()) o->set_active(true);
}

void list_off::set_prompt(animation_controller* presenter, size_t index, bool on) {
  if (presenter) refs::set_entry_active(*presenter, presenter->selection_bar_text, index, on);
}

void list_off::take_first_shelf_item(animation_controller* presenter) {
  switch_shelves_off();
  switch_shelf_on(1);
  if (presenter) presenter->second_list_on();
  set_prompt(presenter, 0, false);
  set_prompt(presenter, 1, true);
}

void list_off::take_second_shelf_item(animation_controller* presenter) {
  switch_shelves_off();
  switch_shelf_on(2);
  if (presenter) presenter->third_list_on();
  set_prompt(presenter, 1, false);
  set_prompt(presenter, 2, true);
}

// The hand-over to the staging happens once: a basket drops several pieces
// of the third group in the same moment, and each would otherwise start the
// whole mixing show again.
void list_off::take_third_shelf_item(animation_controller* presenter) {
  switch_shelves_off();
  set_prompt(presenter, 2, false);
  if (presenter) refs::set_active(*presenter, presenter->selection_bar, false);
  if (_handedOver) return;
  _handedOver = true;
  invoke("laser_guns_on", kStagingDelaySeconds);
}

// The verdict reads the counters at this moment; the first complete recipe
// in the order 1..4 wins. Without a tally the picks cannot be judged: that is
// reported and judged as no complete recipe, so the player still gets the
// fail panel and can replay instead of being left without an outcome.
void list_off::majic() {
  Scene& s = scene();
  std::array<int, recipes::kCount> counts{};
  if (main_controller* tally = main_controller::velmora(s))
    counts = {tally->video_1_index, tally->video_2_index, tally->video_3_index, tally->video_4_index};
  else
    refs::report(*this, "majic", "the scene has no live main_controller; judged as no complete recipe");
  Game_Controller* controller = Game_Controller::velmora(s);
  if (!controller) refs::report(*this, "majic", "the scene has no Game_Controller to take the outcome");
  auto complete = [this, controller] {
    sound::cue(*this, "verdict_win");
    sound::cue(*this, "music_scenario");
    if (controller) controller->LevelComplete();
  };
  switch (recipes::first_complete(counts)) {
    case 1:
      gun_and_camera_moving_up();
      complete();
      break;
    case 2:
      enable_level2();
      complete();
      break;
    case 3:
      complete();
      refs::set_active(*this, level3, true);
      break;
    case 4:
      complete();
      refs::set_active(*this, level4, true);
      break;
    default:
      sound::cue(*this, "fizzle");
      if (controller) controller->LevelFail();
  }
}

// Recipe 2's staging, found on an active object by its registered name (it
// lies above the vessel's layer; it may itself be disabled: enabling it
// starts it).
void list_off::enable_level2() { refs::set_found_enabled(*this, stages::kLevel2, true); }

void list_off::set_all_active(const std::vector<ObjectRef>& objects, bool on) {
  for (size_t i = 0; i < objects.size(); ++i) refs::set_entry_active(*this, objects, i, on);
}

// The camera's move and turn share one duration.
void list_off::move_camera_to(size_t viewIndex) {
  Camera* camera = Camera::main(scene());
  if (!camera) refs::report(*this, cam_destination, "the scene has no main camera to move");
  GameObject* view = refs::entry(*this, cam_destination, viewIndex);
  if (!camera || !view) return;
  const StagedMove swing{&camera->object(), view};
  swing.move(cam_rotating_duration);
  swing.rotate(cam_rotating_duration);
}

// The laser stage runs once: a second call (the bottle after the intake has
// handed over, or a second third-group item) finds it running.
void list_off::laser_guns_on() {
  if (_lasersOn) return;
  _lasersOn = true;
  _handedOver = true;
  Cam_laser_pos();
  for (const ObjectRef& entry : list)
    if (GameObject* o = entry.get()) scene().destroy(*o);
  refs::set_active(*this, laser_guns, true);
  invoke("stick_on", kStickDelaySeconds);
}

void list_off::Cam_laser_pos() { move_camera_to(0); }
void list_off::stick_on() { refs::set_active(*this, stick, true); }

void list_off::upper_body_off() {
  refs::set_active(*this, up_down, false);
  laser_guns_off();
  refs::set_active(*this, stick, false);
  // Here a missing piece ends the show: the steps after the move are skipped.
  const StagedMove body = StagedMove::of(*this, upper_body, destination);
  if (body.ready()) body.move(movingDuration, *this, &list_off::upper_body_off_done);
}

void list_off::upper_body_off_done() {
  StagedMove{upper_body.get(), destination.get()}.rotate(rotatingDuration);
  majic_partical_on();
  refs::set_found_enabled<boxvibration>(*this, true);
  invoke("loading_bar_on", kLoadingBarDelaySeconds);
  DestroyChildObjects();
}

void list_off::laser_guns_off() {
  refs::set_active(*this, laser_guns, false);
  cam_orignal_pos();
}

void list_off::cam_orignal_pos() { move_camera_to(1); }

// The children are collected first: destroying one reshapes the child list.
void list_off::DestroyChildObjects() {
  GameObject* holder = parentObject.get();
  if (!holder) return;
  _doomedChildren.assign(holder->children().begin(), holder->children().end());
  for (GameObject* child : _doomedChildren) scene().destroy(*child);
}

void list_off::majic_partical_on() {
  set_all_active(majic_partical, true);
  invoke("majic", kVerdictDelaySeconds);
  invoke("upper_body_on", kUpperBodyOnDelaySeconds);
}

void list_off::loading_bar_on() { refs::set_found_enabled<loading_bar>(*this, true); }

void list_off::upper_body_on() {
  refs::set_found_enabled<boxvibration>(*this, false);
  StagedMove::entry(*this, _upper_body_on, upper_body_on_destination, 0).move(upper_body_on_movingDuration);
  const StagedMove second = StagedMove::entry(*this, _upper_body_on, upper_body_on_destination, 1);
  if (second.ready()) second.move(upper_body_on_movingDuration, *this, &list_off::upper_body_on_done);
  invoke("_prt", kPrtDelaySeconds);
}

void list_off::upper_body_on_done() {
  for (size_t i = 0; i < 2; ++i) {
    GameObject* part = i < _upper_body_on.size() ? _upper_body_on[i].get() : nullptr;
    GameObject* where = i < upper_body_on_destination.size() ? upper_body_on_destination[i].get() : nullptr;
    StagedMove{part, where}.rotate(upper_body_on_rotatingDuration);
  }
  invoke("majic_partical_off", kParticlesOffDelaySeconds);
}

void list_off::_prt() { set_all_active(prt, true); }
void list_off::majic_partical_off() { set_all_active(majic_partical, false); }

void list_off::gun_and_camera_moving_up() {
  sound::cue(*this, "reveal");
  StagedMove::of(*this, gun_move_up, gun_move_up_destination).move(gun_move_up_movingDuration);
  const StagedMove cam = StagedMove::of(*this, camera_move_up, camera_move_up_destination);
  cam.move(camera_move_up_movingDuration);
  if (cam.ready()) cam.rotate(camera_move_up_rotatingDuration, *this, &list_off::gun_and_camera_done);
}

void list_off::gun_and_camera_done() {
  StagedMove{gun_move_up.get(), gun_move_up_destination.get()}.rotate(gun_move_up_rotatingDuration);
  invoke("fight", kFightDelaySeconds);
}

void list_off::fight() { refs::set_found_enabled(*this, stages::kShootingGun, true); }

void list_off::fight_mode_on() {
  refs::set_active(*this, fighting_mode, true);
  refs::set_active(*this, gun, true);
}

MB_REGISTER_COMPONENT(list_off, [](ClassBuilder<list_off>& c) {
  MB_FIELD(c, list);
  MB_FIELD(c, laser_guns);
  MB_FIELD(c, stick);
  MB_FIELD(c, upper_body);
  MB_FIELD(c, destination);
  MB_FIELD(c, movingDuration);
  MB_FIELD(c, rotatingDuration);
  MB_FIELD(c, up_down);
  MB_FIELD(c, parentObject);
  MB_FIELD(c, majic_partical);
  MB_FIELD(c, level3);
  MB_FIELD(c, level4);
  MB_FIELD(c, _upper_body_on);
  MB_FIELD(c, upper_body_on_destination);
  MB_FIELD(c, upper_body_on_movingDuration);
  MB_FIELD(c, upper_body_on_rotatingDuration);
  MB_FIELD(c, prt);
  MB_FIELD(c, gun_move_up);
  MB_FIELD(c, gun_move_up_destination);
  MB_FIELD(c, gun_move_up_movingDuration);
  MB_FIELD(c, gun_move_up_rotatingDuration);
  MB_FIELD(c, camera_move_up);
  MB_FIELD(c, camera_move_up_destination);
  MB_FIELD(c, camera_move_up_movingDuration);
  MB_FIELD(c, camera_move_up_rotatingDuration);
  MB_FIELD(c, fighting_mode);
  MB_FIELD(c, gun);
  MB_FIELD(c, cam_destination);
  MB_FIELD(c, cam_rotating_duration);
  c.operation("majic", &list_off::majic);
  c.operation("laser_guns_on", &list_off::laser_guns_on);
  c.operation("Cam_laser_pos", &list_off::Cam_laser_pos);
  c.operation("stick_on", &list_off::stick_on);
  c.operation("upper_body_off", &list_off::upper_body_off);
  c.operation("laser_guns_off", &list_off::laser_guns_off);
  c.operation("cam_orignal_pos", &list_off::cam_orignal_pos);
  c.operation("DestroyChildObjects", &list_off::DestroyChildObjects);
  c.operation("majic_partical_on", &list_off::majic_partical_on);
  c.operation("loading_bar_on", &list_off::loading_bar_on);
  c.operation("upper_body_on", &list_off::upper_body_on);
  c.operation("_prt", &list_off::_prt);
  c.operation("majic_partical_off", &list_off::majic_partical_off);
  c.operation("gun_and_camera_moving_up", &list_off::gun_and_camera_moving_up);
  c.operation("fight", &list_off::fight);
  c.operation("fight_mode_on", &list_off::fight_mode_on);
  c.non_negative(&list_off::movingDuration, &list_off::rotatingDuration, &list_off::upper_body_on_movingDuration,
      &list_off::upper_body_on_rotatingDuration, &list_off::gun_move_up_movingDuration,
      &list_off::gun_move_up_rotatingDuration, &list_off::camera_move_up_movingDuration,
      &list_off::camera_move_up_rotatingDuration, &list_off::cam_rotating_duration);
  c.min_entries(&list_off::list, 1);
  c.min_entries(&list_off::_upper_body_on, 2);
  c.min_entries(&list_off::upper_body_on_destination, 2);
  c.min_entries(&list_off::cam_destination, 2);
});

}  // namespace mb
