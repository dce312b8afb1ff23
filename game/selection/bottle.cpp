#include "game/selection/bottle.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/common/stage_names.h"
#include "game/common/staged_move.h"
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
    refs::report(*this, bottle_destroy, "is true at start, must be false; cleared");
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
  if (GameObject* c = refs::object(*this, bottle_cap)) scene().destroy(*c);
}

void bottle::Bottle_bend() {
  bend_part(0, &bottle::pour);
}

void bottle::pour() {
  set_liquid_weight(kPourShape, 100.0f);
  refs::set_active(*this, water_prt, true);
  invoke("reverse_blend", kPourSeconds);
}

void bottle::reverse_blend() {
  set_liquid_weight(kPourShape, 0.0f);
  set_liquid_weight(kEmptyShape, 100.0f);
  refs::set_active(*this, water_prt, false);
  invoke("bottle_going_to_destroy", kHandOverSeconds);
}

// The bottle ends the ingredient selection itself: it never enters the
// vessel, so it starts the vessel's laser stage directly.
void bottle::bottle_going_to_destroy() {
  if (Component* vessel = refs::slot_of_class(scene(), stages::kVessel))
    scene().call_operation(*vessel, stages::kVesselLaserStage);
  else
    refs::report(*this, "bottle_going_to_destroy", "the scene has no live list_off to start the laser stage");
  bend_part(1, &bottle::start_drift);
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

// The turn belongs to the part, not to this component: its step is bound to
// the bottle and skipped once the bottle is gone.
void bottle::bend_part(size_t index, void (bottle::*atEnd)()) {
  const StagedMove bend = StagedMove::entry(*this, bottle_bend, bottle_bend_destination, index);
  if (!bend.ready()) return;
  bend.move(bottle_bend_moving_duration);
  bend.rotate(bottle_bend_rotating_duration, *this, atEnd);
}

void bottle::selection_bar_off() {
  if (animation_controller* presenter = animation_controller::velmora(scene()))
    refs::set_active(*presenter, presenter->selection_bar, false);
  else
    refs::report(*this, "selection_bar", "the scene has no live animation_controller to switch the bar off");
}

void bottle::set_liquid_weight(int shape, float weight) {
  if (SkinnedMeshRenderer* renderer = liquid()) renderer->set_blend_shape_weight(shape, weight);
}

SkinnedMeshRenderer* bottle::liquid() {
  GameObject* water = refs::object(*this, water_blend_shape);
  if (!water) return nullptr;
  SkinnedMeshRenderer* renderer = water->get<SkinnedMeshRenderer>();
  if (!renderer) refs::report(*this, water_blend_shape, "has no SkinnedMeshRenderer");
  else if (renderer->blend_shape_count() <= kEmptyShape)
    refs::report(*this, water_blend_shape, fmt::format("its mesh has {} blend shapes, needs at least {}", renderer->blend_shape_count(),
                                   kEmptyShape + 1));
  return renderer;
}

MB_REGISTER_COMPONENT(bottle, [](ClassBuilder<bottle>& c) {
  MB_FIELD(c, bottle_cap);
  MB_FIELD(c, speed);
  MB_FIELD(c, bottle_bend);
  MB_FIELD(c, bottle_bend_destination);
  MB_FIELD(c, bottle_bend_moving_duration);
  MB_FIELD(c, bottle_bend_rotating_duration);
  MB_FIELD(c, cap);
  MB_FIELD(c, bottle_destroy);
  MB_FIELD(c, water_blend_shape);
  MB_FIELD(c, water_prt);
  c.operation("destroy_cap", &bottle::destroy_cap);
  c.operation("Bottle_bend", &bottle::Bottle_bend);
  c.operation("reverse_blend", &bottle::reverse_blend);
  c.operation("bottle_going_to_destroy", &bottle::bottle_going_to_destroy);
  c.operation("destroy_bottle", &bottle::destroy_bottle);
  c.non_negative(&bottle::bottle_bend_moving_duration, &bottle::bottle_bend_rotating_duration);
});

}  // namespace mb
