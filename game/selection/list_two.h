#pragma once
// The second ingredient shelf. Its item tagged "Orange1" does not drop: on
// arrival it switches `basket1` on, whose own sequence takes over.

#include "game/selection/shelf.h"

namespace mb {

class list_two : public Shelf {
 public:
  // The live second shelf (filled on creation, overwritten by the vessel).
  static list_two* velmora(Scene& scene);

  ObjectRef second_list_box;          // new parent of a picked item
  std::vector<ObjectRef> list2_item;  // level groups, one per level index 0..3
  bool video1_item2 = false;
  bool video2_item2 = false;
  bool video3_item2 = false;
  bool video4_item2 = false;
  ObjectRef basket1;

  RecipeFlags recipe_flags() const override;

 protected:
  const Layout& layout() const override;
  void set_recipe_flag(int recipe) override;
  const ObjectRef& box_object() const override { return second_list_box; }
  const std::vector<ObjectRef>& level_groups() const override { return list2_item; }
  const ObjectRef* side_object(std::string_view field) const override;
  void publish() override;
  const Shelf* published() const override;
};

}  // namespace mb
