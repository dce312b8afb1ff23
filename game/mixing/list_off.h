#pragma once
// The mixing vessel: a trigger volume inside the character's opened upper
// body. At its start it publishes the three shelves it manages and shows the
// first; each ingredient that drops in advances to the next shelf and its
// prompt; after the third it hands over to the mixing show, which it stages
// itself: laser view, sticks, the upper body's return, magic particles, the
// hold-to-mix bar and the verdict. Its verdict `majic` judges the picks
// against the four recipes and completes or fails the level; recipe 1 then
// raises the mixed gun with the camera and starts the weapon test.
//
// The show's steps chain by delayed calls on the vessel (by name) and tween
// completions; the helpers it switches (box vibration, loading bar, recipe
// 2's staging, weapon test) are found on active objects, the last two by
// their registered names (game/common/stage_names.h).
//
// Every field is scene data; none has a default of its own.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class animation_controller;

class list_off : public Component {
 public:
  static constexpr double kStagingDelaySeconds = 1.0;  // third intake to `laser_guns_on`
  static constexpr double kStickDelaySeconds = 2.0;    // lasers on to sticks on
  static constexpr double kLoadingBarDelaySeconds = 0.3;
  static constexpr double kVerdictDelaySeconds = 5.0;     // magic particles on to `majic`
  static constexpr double kUpperBodyOnDelaySeconds = 3.0; // magic particles on to `upper_body_on`
  static constexpr double kPrtDelaySeconds = 1.0;         // `upper_body_on` to `_prt`
  static constexpr double kParticlesOffDelaySeconds = 2.0;
  static constexpr double kFightDelaySeconds = 1.0;

  // The live vessel of the scene (filled on creation).
  static list_off* velmora(Scene& scene);

  std::vector<ObjectRef> list;  // the shelves: [0] list_one, [1] list_two, [2] list3
  ObjectRef laser_guns;
  ObjectRef stick;
  ObjectRef upper_body;
  ObjectRef destination;
  float movingDuration = 0.0f;
  float rotatingDuration = 0.0f;
  ObjectRef up_down;
  ObjectRef parentObject;
  std::vector<ObjectRef> majic_partical;
  ObjectRef level3;  // switched on by the verdict for recipe 3
  ObjectRef level4;  // switched on by the verdict for recipe 4
  std::vector<ObjectRef> _upper_body_on;
  std::vector<ObjectRef> upper_body_on_destination;
  float upper_body_on_movingDuration = 0.0f;
  float upper_body_on_rotatingDuration = 0.0f;
  std::vector<ObjectRef> prt;
  ObjectRef gun_move_up;
  ObjectRef gun_move_up_destination;
  float gun_move_up_movingDuration = 0.0f;
  float gun_move_up_rotatingDuration = 0.0f;
  ObjectRef camera_move_up;
  ObjectRef camera_move_up_destination;
  float camera_move_up_movingDuration = 0.0f;
  float camera_move_up_rotatingDuration = 0.0f;
  ObjectRef fighting_mode;
  ObjectRef gun;
  std::vector<ObjectRef> cam_destination;  // [0] laser view, [1] starting view
  float cam_rotating_duration = 0.0f;

  // The verdict (scheduled by name once the mix is done).
  void majic();
  // The mixing show, step by step; each runs by name from a delayed call,
  // another component or its predecessor.
  void laser_guns_on();
  void Cam_laser_pos();
  void stick_on();
  void upper_body_off();
  void laser_guns_off();
  void cam_orignal_pos();
  void DestroyChildObjects();
  void majic_partical_on();
  void loading_bar_on();
  void upper_body_on();
  void _prt();
  void majic_partical_off();
  // Recipe 1's gun rise with the camera toward fight mode.
  void gun_and_camera_moving_up();
  void fight();
  void fight_mode_on();

  void on_load() override;
  void on_create() override;
  void on_start() override;
  void on_trigger_enter(Collider& other) override;

 private:
  std::vector<GameObject*> _doomedChildren;  // DestroyChildObjects' snapshot, sized at load
  bool _handedOver = false;  // laser_guns_on has been scheduled or has run
  bool _lasersOn = false;    // laser_guns_on has run
  void publish_shelves();
  void switch_shelves_off();
  void switch_shelf_on(size_t index);
  void take_first_shelf_item(animation_controller* presenter);
  void take_second_shelf_item(animation_controller* presenter);
  void take_third_shelf_item(animation_controller* presenter);
  void set_prompt(animation_controller* presenter, size_t index, bool on);
  void enable_level2();
  void upper_body_off_done();
  void upper_body_on_done();
  void gun_and_camera_done();
  void move_camera_to(size_t viewIndex);
  void set_all_active(const std::vector<ObjectRef>& objects, bool on);
};

}  // namespace mb
