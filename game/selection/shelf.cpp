#include "game/selection/shelf.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

// The box takes the picked item in play: its list of children has room for it.
void Shelf::on_load() {
  if (GameObject* box = box_object().get()) box->reserve_children(1);
}

void Shelf::on_create() { publish(); }

void Shelf::on_start() { show_level_group(); }

// A shelf removed while it is the published one leaves its flags in the
// scene's record, so the picks still count once its object is gone.
void Shelf::on_destroy() {
  const Shelf* current = published();
  if (current == nullptr || current == this)
    scene().system<ShelfFlagRecord>().keep(layout().shelfIndex, recipe_flags());
}

// Exactly the group of the first level whose flag is set ends up on; with
// no flag set the groups stay as the scene made them.
void Shelf::show_level_group() {
  const std::vector<ObjectRef>& groups = level_groups();
  const Game_Controller* controller = Game_Controller::velmora(scene());
  if (!controller) {
    refs::report(*this, groups, "the scene has no Game_Controller to tell the level");
    return;
  }
  size_t shown = 0;
  const size_t flags = std::min(controller->level.size(), static_cast<size_t>(Game_Controller::kLevelCount));
  while (shown < flags && !controller->level[shown]) ++shown;
  if (shown == flags) return;
  if (shown >= groups.size()) {
    refs::report(*this, groups, fmt::format("has no group for level index {}", shown));
    return;
  }
  for (size_t i = 0; i < groups.size(); ++i) refs::set_entry_active(*this, groups, i, false);
  refs::set_entry_active(*this, groups, shown, true);
}

void Shelf::on_update() {
  if (!scene().input().pointer_down()) return;
  GameObject* tapped = tapped_body();
  if (!tapped) return;
  // Each tag is compared on its own: the tag decides the item, not which
  // object the ray hit.
  for (size_t k = 0; k < kItemCount; ++k)
    if (tapped->compare_tag(tag_of(k))) pick(k);
}

std::string_view Shelf::tag_of(size_t item) const {
  return recipes::kShelfItems[static_cast<size_t>(layout().shelfIndex)][item];
}

GameObject* Shelf::tapped_body() const {
  Scene& s = scene();
  Camera* camera = Camera::main(s);
  if (!camera) return nullptr;
  const Ray ray = camera->screen_point_to_ray(s.input().pointer_position());
  auto hit = s.system<PhysicsWorld>().raycast(ray.origin, ray.direction, kUnlimitedDistance);
  return hit ? hit->bodyObject.get() : nullptr;
}

void Shelf::pick(size_t k) {
  const Item& item = layout().items[k];
  sound::cue(*this, "tap");
  sound::cue(*this, "fly");
  set_recipe_flag(recipes::recipe_of(layout().shelfIndex, tag_of(k)));
  GameObject* picked = refs::entry(*this, objects, k);
  if (picked && item.reparent)
    if (GameObject* box = refs::object(*this, box_object())) picked->set_parent(box, true);
  for (size_t other = 0; other < kItemCount; ++other)
    if (other != k) disable_colliders(other);
  GameObject* destination = refs::entry(*this, objects_destination, k);
  if (picked && destination) {
    picked_ = k;
    tween::move(*picked, destination->position(), gun_movingDuration).on_complete(*this, &Shelf::arrive_picked);
  }
  const std::vector<ObjectRef>& groups = level_groups();
  for (size_t i = 0; i < groups.size(); ++i) refs::set_entry_active(*this, groups, i, false);
}

void Shelf::disable_colliders(size_t item) {
  GameObject* o = refs::entry(*this, objects, item);
  if (!o) return;
  for (Component* c : o->components())
    if (auto* collider = dynamic_cast<Collider*>(c)) collider->set_enabled(false);
}

// The completion step of a flight: the destination is read again now.
void Shelf::arrive(size_t k) {
  const Item& item = layout().items[k];
  GameObject* picked = refs::entry(*this, objects, k);
  GameObject* destination = refs::entry(*this, objects_destination, k);
  if (!picked || !destination) return;
  switch (item.arrival) {
    case Arrival::TurnAndRelease:
      turn_to_destination(*picked, *destination);
      release(*picked);
      break;
    case Arrival::SideObjectThenTurn:
      switch_side_object_on(item);
      turn_to_destination(*picked, *destination);
      break;
    case Arrival::TurnThenSideObject:
      turn_to_destination(*picked, *destination);
      switch_side_object_on(item);
      break;
  }
}

void Shelf::turn_to_destination(GameObject& picked, GameObject& destination) {
  tween::rotate(picked, quat_from_euler_degrees(destination.euler_angles()), gun_rotatingDuration);
}

// The item starts falling while it turns.
void Shelf::release(GameObject& picked) {
  Rigidbody* body = picked.get<Rigidbody>();
  if (!body) {
    refs::report(*this, objects, fmt::format("item {} has no Rigidbody to drop with", picked.path()));
    return;
  }
  body->set_use_gravity(true);
  body->set_constraints(RigidbodyConstraints::None);
}

void Shelf::switch_side_object_on(const Item& item) {
  if (const ObjectRef* side = side_object(item.sideObjectField))
    refs::set_active(*this, *side, true);
}

}  // namespace mb
