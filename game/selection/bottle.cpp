#include "game/selection/bottle.h"

#include <fmt/format.h>

#include "game/flow/scene_refs.h"
#include "game/mixing/list_off.h"
#include "game/selection/animation_controller.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

// A bottle that starts out drifting would skip its show; the flag is
// reported and cleared instead.
void bottle::on_start() {
  if (bottle_destroy) {
    report_scene_fault(*this, "bottle_destroy", "is true at start, must be false; cleared");
    bottle_destroy = false;
  }
  cap = true;
  invoke("destroy_cap", kCapDelaySeconds);
  invoke("Bottle_bend", kBendDelaySeconds);
  selection_bar_off();
}

// The cap and part [1] are expected to go away (the cap is removed, part [1]
// may be removed by the scene), so a missing one just stops moving.
void bottle::on_update() {
  const float frameSeconds = static_cast<float>(scene().delta_time());
  if (GameObject* c = bottle_cap.get(); cap && c)
    c->translate(glm::vec3(0.0f, speed * frameSeconds, 0.0f), Space::Self);
  if (!bottle_destroy || bottle_bend.size() < 2) return;
  if (GameObject* part = bottle_bend[1].get())
    part->translate(glm::vec3(kDriftUnitsPerSecond * frameSeconds, 0.0f, 0.0f), Space::Self);
}

void bottle::destroy_cap() {
  if (GameObject* c = require_object(*this, bottle_cap, "bottle_cap")) scene().destroy(*c);
}

void bottle::Bottle_bend() {
  bend_part(0, [](bottle& self) { self.pour(); });
}

void bottle::pour() {
  set_liquid_weight(kPourShape, 100.0f);
  set_active_checked(*this, water_prt, true, "water_prt");
  invoke("reverse_blend", kPourSeconds);
}

void bottle::reverse_blend() {
  set_liquid_weight(kPourShape, 0.0f);
  set_liquid_weight(kEmptyShape, 100.0f);
  set_active_checked(*this, water_prt, false, "water_prt");
  invoke("bottle_going_to_destroy", kHandOverSeconds);
}

// The bottle ends the ingredient selection itself: it never enters the
// vessel, so it starts the vessel's laser stage directly.
void bottle::bottle_going_to_destroy() {
  if (list_off* vessel = list_off::velmora(scene()))
    scene().call_operation(*vessel, "laser_guns_on");
  else
    report_scene_fault(*this, "bottle_going_to_destroy", "the scene has no live list_off to start the laser stage");
  bend_part(1, [](bottle& self) { self.start_drift(); });
}

void bottle::start_drift() {
  bottle_destroy = true;
  invoke("destroy_bottle", kRemoveSeconds);
}

void bottle::destroy_bottle() {
  selection_bar_off();
  if (!bottle_bend.empty())
    if (GameObject* part = bottle_bend[0].get()) scene().destroy(*part);
}

template <class Step>
void bottle::bend_part(size_t index, Step atEnd) {
  GameObject* part = require_entry(*this, bottle_bend, index, "bottle_bend");
  if (!part) return;
  GameObject* destination = require_entry(*this, bottle_bend_destination, index, "bottle_bend_destination");
  if (!destination) return;
  tween::move(*part, *destination, bottle_bend_moving_duration);
  // The turn belongs to the part, not to this component: the step checks
  // that the bottle is still there when the turn ends.
  ComponentRef<bottle> self(this);
  tween::rotate(*part, *destination, bottle_bend_rotating_duration).on_complete([self, atEnd] {
    if (bottle* b = self.get()) atEnd(*b);
  });
}

void bottle::selection_bar_off() {
  if (animation_controller* presenter = animation_controller::velmora(scene()))
    set_active_checked(*presenter, presenter->selection_bar, false, "selection_bar");
  else
    report_scene_fault(*this, "selection_bar", "the scene has no live animation_controller to switch the bar off");
}

void bottle::set_liquid_weight(int shape, float weight) {
  if (SkinnedMeshRenderer* renderer = liquid()) renderer->set_blend_shape_weight(shape, weight);
}

SkinnedMeshRenderer* bottle::liquid() {
  GameObject* water = require_object(*this, water_blend_shape, "water_blend_shape");
  if (!water) return nullptr;
  SkinnedMeshRenderer* renderer = water->get<SkinnedMeshRenderer>();
  if (!renderer) report_scene_fault(*this, "water_blend_shape", "has no SkinnedMeshRenderer");
  else if (renderer->blend_shape_count() <= kEmptyShape)
    report_scene_fault(*this, "water_blend_shape",
                       fmt::format("its mesh has {} blend shapes, needs at least {}", renderer->blend_shape_count(),
                                   kEmptyShape + 1));
  return renderer;
}

MB_REGISTER_COMPONENT(bottle, [](ClassBuilder<bottle>& c) {
  c.field("bottle_cap", &bottle::bottle_cap);
  c.field("speed", &bottle::speed);
  c.field("bottle_bend", &bottle::bottle_bend);
  c.field("bottle_bend_destination", &bottle::bottle_bend_destination);
  c.field("bottle_bend_moving_duration", &bottle::bottle_bend_moving_duration);
  c.field("bottle_bend_rotating_duration", &bottle::bottle_bend_rotating_duration);
  c.field("cap", &bottle::cap);
  c.field("bottle_destroy", &bottle::bottle_destroy);
  c.field("water_blend_shape", &bottle::water_blend_shape);
  c.field("water_prt", &bottle::water_prt);
  c.operation("destroy_cap", &bottle::destroy_cap);
  c.operation("Bottle_bend", &bottle::Bottle_bend);
  c.operation("reverse_blend", &bottle::reverse_blend);
  c.operation("bottle_going_to_destroy", &bottle::bottle_going_to_destroy);
  c.operation("destroy_bottle", &bottle::destroy_bottle);
});

}  // namespace mb
