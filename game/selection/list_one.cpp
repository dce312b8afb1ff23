/*
 * Describes a shelf whose four items behave alike: each is re-parented, turns and drops, so no
 * side object is needed. `Shelf` runs the taps and flights and calls in here for the row, the flag
 * to raise and the published slot.
 */
#include "game/selection/list_one.h"

#include "platform/runtime/scene.h"

namespace mb {

list_one* list_one::velmora(Scene& scene) { return scene.slot<list_one>(); }

const Shelf::Layout& list_one::layout() const {
  static const Layout kLayout{0,
                              {{{true, Arrival::TurnAndRelease, {}},
                                {true, Arrival::TurnAndRelease, {}},
                                {true, Arrival::TurnAndRelease, {}},
                                {true, Arrival::TurnAndRelease, {}}}}};
  return kLayout;
}

RecipeFlags list_one::recipe_flags() const { return {video1_item1, video2_item1, video3_item1, video4_item1}; }

// Flags are only raised here, never cleared. A tap on "Gun3" comes in as recipe 2, sets
// `video2_item1` and appears at index 1 of `recipe_flags()`; a number outside 1..4 changes
// nothing.
void list_one::set_recipe_flag(int recipe) {
  switch (recipe) {
    case 1: video1_item1 = true; break;
    case 2: video2_item1 = true; break;
    case 3: video3_item1 = true; break;
    case 4: video4_item1 = true; break;
    default: break;
  }
}

void list_one::publish() { scene().set_slot<list_one>(this); }
const Shelf* list_one::published() const { return scene().slot<list_one>(); }

MB_REGISTER_COMPONENT(list_one, [](ClassBuilder<list_one>& c) {
  Shelf::describe_common_fields(c);
  MB_FIELD(c, box);
  MB_FIELD(c, list1_item);
  MB_FIELD(c, video1_item1);
  MB_FIELD(c, video2_item1);
  MB_FIELD(c, video3_item1);
  MB_FIELD(c, video4_item1);
  c.non_negative(&list_one::gun_movingDuration, &list_one::gun_rotatingDuration);
});

}  // namespace mb
