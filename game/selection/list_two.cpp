/*
 * Supplies the data for a shelf where one item ends by switching on a side object and the other
 * three drop. `Shelf` drives the sequence and asks here for the layout row, the flag and, at
 * arrival, the side object.
 */
#include "game/selection/list_two.h"

#include "platform/runtime/scene.h"

namespace mb {

list_two* list_two::velmora(Scene& scene) { return scene.slot<list_two>(); }

// The leading 1 selects this shelf's tags in the recipe table and its place in `ShelfFlagRecord`,
// so it must agree with the index `main_controller` uses for this class.
const Shelf::Layout& list_two::layout() const {
  static const Layout kLayout{1,
                              {{{true, Arrival::SideObjectThenTurn, "basket1"},  // "Orange1"
                                {true, Arrival::TurnAndRelease, {}},
                                {true, Arrival::TurnAndRelease, {}},
                                {true, Arrival::TurnAndRelease, {}}}}};
  return kLayout;
}

RecipeFlags list_two::recipe_flags() const { return {video1_item2, video2_item2, video3_item2, video4_item2}; }

void list_two::set_recipe_flag(int recipe) {
  switch (recipe) {
    case 1: video1_item2 = true; break;
    case 2: video2_item2 = true; break;
    case 3: video3_item2 = true; break;
    case 4: video4_item2 = true; break;
    default: break;
  }
}

// Points at the member itself, so `basket1` is read when the item arrives, not when it is picked.
const ObjectRef* list_two::side_object(std::string_view field) const {
  return field == "basket1" ? &basket1 : nullptr;
}

void list_two::publish() { scene().set_slot<list_two>(this); }
// At removal `Shelf` keeps the flags if this slot is empty or still holds the same shelf; one that
// has been replaced leaves nothing.
const Shelf* list_two::published() const { return scene().slot<list_two>(); }

MB_REGISTER_COMPONENT(list_two, [](ClassBuilder<list_two>& c) {
  Shelf::describe_common_fields(c);
  MB_FIELD(c, second_list_box);
  MB_FIELD(c, list2_item);
  MB_FIELD(c, video1_item2);
  MB_FIELD(c, video2_item2);
  MB_FIELD(c, video3_item2);
  MB_FIELD(c, video4_item2);
  MB_FIELD(c, basket1);
  c.non_negative(&list_two::gun_movingDuration, &list_two::gun_rotatingDuration);
});

}  // namespace mb
