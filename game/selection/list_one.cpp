#include "game/selection/list_one.h"

#include "platform/runtime/scene.h"

namespace mb {

list_one* list_one::velmora(Scene& scene) { return scene.slot<list_one>(); }

const Shelf::Layout& list_one::layout() const {
  // The tag number and the recipe differ for items 1 and 2.
  static const Layout kLayout{0,
                              {{{"Gun1", 1, true, Arrival::TurnAndRelease, {}},
                                {"Gun2", 3, true, Arrival::TurnAndRelease, {}},
                                {"Gun3", 2, true, Arrival::TurnAndRelease, {}},
                                {"Gun4", 4, true, Arrival::TurnAndRelease, {}}}},
                              "box",
                              "list1_item"};
  return kLayout;
}

RecipeFlags list_one::recipe_flags() const { return {video1_item1, video2_item1, video3_item1, video4_item1}; }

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
  c.field("box", &list_one::box);
  c.field("list1_item", &list_one::list1_item);
  c.field("video1_item1", &list_one::video1_item1);
  c.field("video2_item1", &list_one::video2_item1);
  c.field("video3_item1", &list_one::video3_item1);
  c.field("video4_item1", &list_one::video4_item1);
});

}  // namespace mb
