#include "game/selection/basket.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

namespace {
// Only the vertical position stays free: the pieces fall straight down and
// neither slide sideways nor tip over.
constexpr RigidbodyConstraints kFallStraightDown =
    RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionY;
}  // namespace

void basket::on_start() {
  hand_pieces_over();
  release_pieces();
  // An empty basket has nothing to release, so its box stays where it is.
  if (!item.empty()) box_destroy();
}

// The box takes the pieces in play: its list of children has room for them.
void basket::on_load() {
  if (GameObject* box = three_list_box.get()) box->reserve_children(item.size());
}

// Pieces keep their world pose under the new parent. Without a parent to
// take them they are still released where they are. Missing pieces are
// reported once, when they are released.
void basket::hand_pieces_over() {
  if (item.empty()) return;
  GameObject* box = refs::object(*this, three_list_box);
  if (!box) return;
  for (size_t i = 0; i < item.size(); ++i)
    if (GameObject* piece = item[i].get()) piece->set_parent(box, true);
}

void basket::release_pieces() {
  for (size_t i = 0; i < item.size(); ++i) {
    GameObject* piece = refs::entry(*this, item, i);
    if (!piece) continue;
    Rigidbody* body = piece->get<Rigidbody>();
    if (!body) {
      refs::report(*this, fmt::format("item[{}]", i), "has no Rigidbody; the piece is not released");
      continue;
    }
    body->set_use_gravity(true);
    body->set_constraints(kFallStraightDown);
  }
}

void basket::box_destroy() {
  GameObject* box = refs::object(*this, obj1);
  GameObject* destination = refs::object(*this, obj1_destination);
  if (!box || !destination) return;
  // A step bound to this component: made in a frame, it allocates nothing.
  tween::move(*box, *destination, obj2_moving_duration).on_complete(*this, &basket::turn_box);
}

// The box or its destination may be gone by the time the move ends.
void basket::turn_box() {
  GameObject* b = obj1.get();
  GameObject* d = obj1_destination.get();
  if (b && d) tween::rotate(*b, *d, obj2_rotating_duration);
}

MB_REGISTER_COMPONENT(basket, [](ClassBuilder<basket>& c) {
  MB_FIELD(c, three_list_box);
  MB_FIELD(c, item);
  MB_FIELD(c, obj1);
  MB_FIELD(c, obj1_destination);
  MB_FIELD(c, obj2_moving_duration);
  MB_FIELD(c, obj2_rotating_duration);
  c.operation("box_destroy", &basket::box_destroy);
  c.non_negative(&basket::obj2_moving_duration, &basket::obj2_rotating_duration);
});

}  // namespace mb
