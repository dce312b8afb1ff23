#pragma once
// The first ingredient shelf. Its tags cross two recipes: the item tagged
// "Gun2" belongs to recipe 3 and the item tagged "Gun3" to recipe 2.

#include "game/selection/shelf.h"

namespace mb {

class list_one : public Shelf {
 public:
  // The live first shelf (filled on creation, overwritten by the vessel).
  static list_one* velmora(Scene& scene);

  ObjectRef box;                      // new parent of a picked item
  std::vector<ObjectRef> list1_item;  // level groups, one per level index 0..3
  bool video1_item1 = false;
  bool video2_item1 = false;
  bool video3_item1 = false;
  bool video4_item1 = false;

  RecipeFlags recipe_flags() const override;

 protected:
  const Layout& layout() const override;
  void set_recipe_flag(int recipe) override;
  const ObjectRef& box_object() const override { return box; }
  const std::vector<ObjectRef>& level_groups() const override { return list1_item; }
  void publish() override;
  const Shelf* published() const override;
};

}  // namespace mb
