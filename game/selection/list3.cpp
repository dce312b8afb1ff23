/*
 * Supplies what the shared code in `Shelf` needs to run this shelf: a layout row per item, the
 * pick flags, the level groups and two side objects. A tap makes `Shelf` read a row and call
 * `set_recipe_flag()`; when the flight ends, `side_object()` turns the row's field name into the
 * object to switch on.
 */
#include "game/selection/list3.h"

#include "platform/runtime/scene.h"

namespace mb {

list3* list3::velmora(Scene& scene) { return scene.slot<list3>(); }

// Row order is item order: the same index selects the tag and the entries of `objects` and
// `objects_destination`, so rows cannot be swapped on their own.
const Shelf::Layout& list3::layout() const {
  static const Layout kLayout{2,
                              {{{true, Arrival::TurnAndRelease, {}},
                                {false, Arrival::SideObjectThenTurn, "basket2"},  // "Tnt2"
                                {false, Arrival::TurnThenSideObject, "bottle1"},  // "Tnt3"
                                {true, Arrival::TurnAndRelease, {}}}}};
  return kLayout;
}

RecipeFlags list3::recipe_flags() const { return {video1_item3, video2_item3, video3_item3, video4_item3}; }

void list3::set_recipe_flag(int recipe) {
  switch (recipe) {
    case 1: video1_item3 = true; break;
    case 2: video2_item3 = true; break;
    case 3: video3_item3 = true; break;
    case 4: video4_item3 = true; break;
    default: break;
  }
}

// The names must match the layout rows exactly. On null `Shelf` switches nothing on, without a
// report, and the item still turns.
const ObjectRef* list3::side_object(std::string_view field) const {
  if (field == "basket2") return &basket2;
  if (field == "bottle1") return &bottle1;
  return nullptr;
}

void list3::publish() { scene().set_slot<list3>(this); }
const Shelf* list3::published() const { return scene().slot<list3>(); }

MB_REGISTER_COMPONENT(list3, [](ClassBuilder<list3>& c) {
  Shelf::describe_common_fields(c);
  MB_FIELD(c, three_list_box);
  MB_FIELD(c, list3_item);
  MB_FIELD(c, video1_item3);
  MB_FIELD(c, video2_item3);
  MB_FIELD(c, video3_item3);
  MB_FIELD(c, video4_item3);
  MB_FIELD(c, basket2);
  MB_FIELD(c, bottle1);
  c.non_negative(&list3::gun_movingDuration, &list3::gun_rotatingDuration);
});

}  // namespace mb
