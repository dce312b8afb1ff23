#include "game/mixing/list_off.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "game/flow/game_controller.h"
#include "game/flow/scene_refs.h"
#include "game/selection/animation_controller.h"
#include "game/selection/list3.h"
#include "game/selection/list_one.h"
#include "game/selection/list_two.h"
#include "game/selection/main_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

namespace {

// Tags of the items that drop in, by the shelf they come from. "Orange" and
// "Ice" are ingredients of the side sequences that land here as well.
constexpr std::array<std::string_view, 4> kFirstShelfTags = {"Gun1", "Gun2", "Gun3", "Gun4"};
constexpr std::array<std::string_view, 5> kSecondShelfTags = {"Orange1", "Orange2", "Orange3", "Feather", "Orange"};
constexpr std::array<std::string_view, 5> kThirdShelfTags = {"Tnt1", "Tnt2", "Tnt3", "Banana", "Ice"};

template <size_t N>
bool has_tag(const std::array<std::string_view, N>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

template <class T>
void publish_shelf(list_off& vessel, size_t index, std::string_view className) {
  GameObject* o = require_entry(vessel, vessel.list, index, "list");
  if (!o) return;
  if (T* shelf = o->get<T>()) vessel.scene().set_slot<T>(shelf);
  else report_scene_fault(vessel, fmt::format("list[{}]", index), fmt::format("has no {} component", className));
}

}  // namespace

list_off* list_off::velmora(Scene& scene) { return scene.slot<list_off>(); }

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
  GameObject* first = require_entry(*this, list, 0, "list");
  for (const ObjectRef& entry : list)
    if (GameObject* o = entry.get()) o->set_active(o == first);
  if (animation_controller* presenter = animation_controller::velmora(scene())) set_prompt(presenter, 0, true);
  else report_scene_fault(*this, "on_start", "the scene has no animation_controller to show the first prompt");
}

void list_off::on_trigger_enter(Collider& other) {
  const std::string& tag = other.object().tag();
  const bool first = has_tag(kFirstShelfTags, tag);
  const bool second = !first && has_tag(kSecondShelfTags, tag);
  const bool third = !first && !second && has_tag(kThirdShelfTags, tag);
  if (!first && !second && !third) return;
  animation_controller* presenter = animation_controller::velmora(scene());
  if (!presenter) report_scene_fault(*this, "intake", "the scene has no animation_controller to advance the shelves");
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
  if (presenter) set_entry_active_checked(*presenter, presenter->selection_bar_text, index, on, "selection_bar_text");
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
  if (presenter) set_active_checked(*presenter, presenter->selection_bar, false, "selection_bar");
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
  std::array<int, 4> counts = {0, 0, 0, 0};
  if (main_controller* tally = main_controller::velmora(s))
    counts = {tally->video_1_index, tally->video_2_index, tally->video_3_index, tally->video_4_index};
  else
    report_scene_fault(*this, "majic", "the scene has no live main_controller; judged as no complete recipe");
  Game_Controller* controller = Game_Controller::velmora(s);
  if (!controller) report_scene_fault(*this, "majic", "the scene has no Game_Controller to take the outcome");
  auto complete = [controller] {
    if (controller) controller->LevelComplete();
  };
  if (counts[0] == 3) {
    gun_and_camera_moving_up();
    complete();
  } else if (counts[1] == 3) {
    enable_level2();
    complete();
  } else if (counts[2] == 3) {
    complete();
    set_active_checked(*this, level3, true, "level3");
  } else if (counts[3] == 3) {
    complete();
    set_active_checked(*this, level4, true, "level4");
  } else if (controller) {
    controller->LevelFail();
  }
}

// Recipe 2's staging; found by its class name like the show's other
// helpers (it may itself be disabled; enabling it starts it).
void list_off::enable_level2() { set_found_enabled("level2", true); }

void list_off::set_found_enabled(std::string_view className, bool on) {
  // Found by name so the vessel needs none of the weapon and effect headers.
  if (Component* c = scene().find_component_by_class(className)) c->set_enabled(on);
  else report_scene_fault(*this, className, fmt::format("no {} component on an active object", className));
}

void list_off::set_all_active(const std::vector<ObjectRef>& objects, bool on, std::string_view field) {
  for (size_t i = 0; i < objects.size(); ++i) set_entry_active_checked(*this, objects, i, on, field);
}

// A move (or turn) of `what` to `where`. When either is missing (reported by
// the caller's lookup) the tween and the steps that follow it are skipped.
void list_off::tween_to(bool turn, GameObject* what, GameObject* where, float seconds, std::function<void()> done) {
  if (!what || !where) return;
  Tween t = turn ? tween::rotate(*what, *where, seconds) : tween::move(*what, *where, seconds);
  if (done) t.on_complete(std::move(done));
}

// The camera's move and turn share one duration.
void list_off::move_camera_to(size_t viewIndex) {
  Camera* camera = Camera::main(scene());
  if (!camera) report_scene_fault(*this, "cam_destination", "the scene has no main camera to move");
  GameObject* view = require_entry(*this, cam_destination, viewIndex, "cam_destination");
  if (!camera || !view) return;
  tween_to(false, &camera->object(), view, cam_rotating_duration);
  tween_to(true, &camera->object(), view, cam_rotating_duration);
}

// A second run (the bottle after the intake has handed over) finds the
// shelves gone and skips them.
void list_off::laser_guns_on() {
  Cam_laser_pos();
  for (const ObjectRef& entry : list)
    if (GameObject* o = entry.get()) scene().destroy(*o);
  set_active_checked(*this, laser_guns, true, "laser_guns");
  invoke("stick_on", kStickDelaySeconds);
}

void list_off::Cam_laser_pos() { move_camera_to(0); }
void list_off::stick_on() { set_active_checked(*this, stick, true, "stick"); }

void list_off::upper_body_off() {
  set_active_checked(*this, up_down, false, "up_down");
  laser_guns_off();
  set_active_checked(*this, stick, false, "stick");
  ComponentRef<list_off> self(this);
  tween_to(false, require_object(*this, upper_body, "upper_body"), require_object(*this, destination, "destination"),
           movingDuration, [self] {
             if (list_off* v = self.get()) v->upper_body_off_done();
           });
}

void list_off::upper_body_off_done() {
  tween_to(true, upper_body.get(), destination.get(), rotatingDuration);
  majic_partical_on();
  set_found_enabled("boxvibration", true);
  invoke("loading_bar_on", kLoadingBarDelaySeconds);
  DestroyChildObjects();
}

void list_off::laser_guns_off() {
  set_active_checked(*this, laser_guns, false, "laser_guns");
  cam_orignal_pos();
}

void list_off::cam_orignal_pos() { move_camera_to(1); }

// The children are collected first: destroying one reshapes the child list.
void list_off::DestroyChildObjects() {
  GameObject* holder = parentObject.get();
  if (!holder) return;
  std::vector<GameObject*> children(holder->children().begin(), holder->children().end());
  for (GameObject* child : children) scene().destroy(*child);
}

void list_off::majic_partical_on() {
  set_all_active(majic_partical, true, "majic_partical");
  invoke("majic", kVerdictDelaySeconds);
  invoke("upper_body_on", kUpperBodyOnDelaySeconds);
}

void list_off::loading_bar_on() { set_found_enabled("loading_bar", true); }

void list_off::upper_body_on() {
  set_found_enabled("boxvibration", false);
  tween_to(false, require_entry(*this, _upper_body_on, 0, "_upper_body_on"),
           require_entry(*this, upper_body_on_destination, 0, "upper_body_on_destination"),
           upper_body_on_movingDuration);
  ComponentRef<list_off> self(this);
  tween_to(false, require_entry(*this, _upper_body_on, 1, "_upper_body_on"),
           require_entry(*this, upper_body_on_destination, 1, "upper_body_on_destination"),
           upper_body_on_movingDuration, [self] {
             if (list_off* v = self.get()) v->upper_body_on_done();
           });
  invoke("_prt", kPrtDelaySeconds);
}

void list_off::upper_body_on_done() {
  for (size_t i = 0; i < 2; ++i) {
    GameObject* part = i < _upper_body_on.size() ? _upper_body_on[i].get() : nullptr;
    GameObject* where = i < upper_body_on_destination.size() ? upper_body_on_destination[i].get() : nullptr;
    tween_to(true, part, where, upper_body_on_rotatingDuration);
  }
  invoke("majic_partical_off", kParticlesOffDelaySeconds);
}

void list_off::_prt() { set_all_active(prt, true, "prt"); }
void list_off::majic_partical_off() { set_all_active(majic_partical, false, "majic_partical"); }

void list_off::gun_and_camera_moving_up() {
  GameObject* gunObject = require_object(*this, gun_move_up, "gun_move_up");
  GameObject* gunTarget = require_object(*this, gun_move_up_destination, "gun_move_up_destination");
  GameObject* cam = require_object(*this, camera_move_up, "camera_move_up");
  GameObject* camTarget = require_object(*this, camera_move_up_destination, "camera_move_up_destination");
  tween_to(false, gunObject, gunTarget, gun_move_up_movingDuration);
  tween_to(false, cam, camTarget, camera_move_up_movingDuration);
  ComponentRef<list_off> self(this);
  tween_to(true, cam, camTarget, camera_move_up_rotatingDuration, [self] {
    if (list_off* v = self.get()) v->gun_and_camera_done();
  });
}

void list_off::gun_and_camera_done() {
  tween_to(true, gun_move_up.get(), gun_move_up_destination.get(), gun_move_up_rotatingDuration);
  invoke("fight", kFightDelaySeconds);
}

void list_off::fight() { set_found_enabled("shooting_gun", true); }

void list_off::fight_mode_on() {
  set_active_checked(*this, fighting_mode, true, "fighting_mode");
  set_active_checked(*this, gun, true, "gun");
}

MB_REGISTER_COMPONENT(list_off, [](ClassBuilder<list_off>& c) {
  c.field("list", &list_off::list);
  c.field("laser_guns", &list_off::laser_guns);
  c.field("stick", &list_off::stick);
  c.field("upper_body", &list_off::upper_body);
  c.field("destination", &list_off::destination);
  c.field("movingDuration", &list_off::movingDuration);
  c.field("rotatingDuration", &list_off::rotatingDuration);
  c.field("up_down", &list_off::up_down);
  c.field("parentObject", &list_off::parentObject);
  c.field("majic_partical", &list_off::majic_partical);
  c.field("level3", &list_off::level3);
  c.field("level4", &list_off::level4);
  c.field("_upper_body_on", &list_off::_upper_body_on);
  c.field("upper_body_on_destination", &list_off::upper_body_on_destination);
  c.field("upper_body_on_movingDuration", &list_off::upper_body_on_movingDuration);
  c.field("upper_body_on_rotatingDuration", &list_off::upper_body_on_rotatingDuration);
  c.field("prt", &list_off::prt);
  c.field("gun_move_up", &list_off::gun_move_up);
  c.field("gun_move_up_destination", &list_off::gun_move_up_destination);
  c.field("gun_move_up_movingDuration", &list_off::gun_move_up_movingDuration);
  c.field("gun_move_up_rotatingDuration", &list_off::gun_move_up_rotatingDuration);
  c.field("camera_move_up", &list_off::camera_move_up);
  c.field("camera_move_up_destination", &list_off::camera_move_up_destination);
  c.field("camera_move_up_movingDuration", &list_off::camera_move_up_movingDuration);
  c.field("camera_move_up_rotatingDuration", &list_off::camera_move_up_rotatingDuration);
  c.field("fighting_mode", &list_off::fighting_mode);
  c.field("gun", &list_off::gun);
  c.field("cam_destination", &list_off::cam_destination);
  c.field("cam_rotating_duration", &list_off::cam_rotating_duration);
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
});

}  // namespace mb
