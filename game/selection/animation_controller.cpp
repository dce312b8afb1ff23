#include "game/selection/animation_controller.h"

#include "game/flow/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

animation_controller* animation_controller::velmora(Scene& scene) { return scene.slot<animation_controller>(); }

// The time scale outlives a reload, and a lost scenario leaves it at 0; the
// presenter exists from the start of every run, so it puts time back to
// normal speed before anything of the level waits on game time.
void animation_controller::on_create() {
  scene().set_slot<animation_controller>(this);
  scene().set_time_scale(1.0);
}

void animation_controller::on_start() { start_routine(opening()); }

Routine animation_controller::opening() {
  invoke("upper_body_open", kUpperBodyDelaySeconds);
  invoke("obi_color", kColorDelaySeconds);
  set_active_checked(*this, selection_bar, true, "selection_bar");
  co_await wait_seconds(kMcDelaySeconds);
  set_active_checked(*this, mc, true, "mc");
}

void animation_controller::upper_body_open() {
  GameObject* body = require_object(*this, upper_body, "upper_body");
  GameObject* target = require_object(*this, destination, "destination");
  if (!body || !target) return;
  ComponentRef<animation_controller> self(this);
  tween::move(*body, *target, movingDuration).on_complete([self] {
    if (animation_controller* presenter = self.get()) presenter->upper_body_opened();
  });
}

// The upper body turns only once its move has ended.
void animation_controller::upper_body_opened() {
  GameObject* body = require_object(*this, upper_body, "upper_body");
  GameObject* target = require_object(*this, destination, "destination");
  if (body && target) tween::rotate(*body, *target, rotatingDuration);
  invoke("first_list_on", kFirstListDelaySeconds);
}

// A shelf that is unset or already removed is not brought in. The shelf
// moves and turns at the same time.
void animation_controller::bring_list_in(const ObjectRef& list, const ObjectRef& listDestination,
                                         float movingSeconds, float rotatingSeconds,
                                         std::string_view destinationField) {
  GameObject* shelf = list.get();
  if (!shelf) return;
  GameObject* target = require_object(*this, listDestination, destinationField);
  if (!target) return;
  tween::move(*shelf, *target, movingSeconds);
  tween::rotate(*shelf, *target, rotatingSeconds);
}

void animation_controller::first_list_on() {
  bring_list_in(first_list, first_list_destination, first_list_movingDuration, first_list_rotatingDuration,
                "first_list_destination");
}

void animation_controller::second_list_on() {
  bring_list_in(second_list, second_list_destination, second_list_movingDuration, second_list_rotatingDuration,
                "second_list_destination");
}

void animation_controller::third_list_on() {
  bring_list_in(third_list, third_list_destination, third_list_movingDuration, third_list_rotatingDuration,
                "third_list_destination");
}

void animation_controller::obi_color() {
  for (size_t i = 0; i < water_color.size(); ++i) set_entry_active_checked(*this, water_color, i, false, "water_color");
  color1();
}

void animation_controller::color1() { set_entry_active_checked(*this, water_color, 0, true, "water_color"); }
void animation_controller::color2() { set_entry_active_checked(*this, water_color, 1, true, "water_color"); }
void animation_controller::color3() { set_entry_active_checked(*this, water_color, 2, true, "water_color"); }
void animation_controller::color4() { set_entry_active_checked(*this, water_color, 3, true, "water_color"); }

void animation_controller::text1() {
  set_entry_active_checked(*this, selection_bar_text, 0, true, "selection_bar_text");
}
void animation_controller::text2() {
  set_entry_active_checked(*this, selection_bar_text, 1, true, "selection_bar_text");
}
void animation_controller::text3() {
  set_entry_active_checked(*this, selection_bar_text, 2, true, "selection_bar_text");
}

MB_REGISTER_COMPONENT(animation_controller, [](ClassBuilder<animation_controller>& c) {
  c.field("mc", &animation_controller::mc);
  c.field("upper_body", &animation_controller::upper_body);
  c.field("destination", &animation_controller::destination);
  c.field("movingDuration", &animation_controller::movingDuration);
  c.field("rotatingDuration", &animation_controller::rotatingDuration);
  c.field("water_color", &animation_controller::water_color);
  c.field("selection_bar", &animation_controller::selection_bar);
  c.field("selection_bar_text", &animation_controller::selection_bar_text);
  c.field("first_list", &animation_controller::first_list);
  c.field("first_list_destination", &animation_controller::first_list_destination);
  c.field("first_list_movingDuration", &animation_controller::first_list_movingDuration);
  c.field("first_list_rotatingDuration", &animation_controller::first_list_rotatingDuration);
  c.field("second_list", &animation_controller::second_list);
  c.field("second_list_destination", &animation_controller::second_list_destination);
  c.field("second_list_movingDuration", &animation_controller::second_list_movingDuration);
  c.field("second_list_rotatingDuration", &animation_controller::second_list_rotatingDuration);
  c.field("third_list", &animation_controller::third_list);
  c.field("third_list_destination", &animation_controller::third_list_destination);
  c.field("third_list_movingDuration", &animation_controller::third_list_movingDuration);
  c.field("third_list_rotatingDuration", &animation_controller::third_list_rotatingDuration);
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
});

}  // namespace mb
