#pragma once
// The third ingredient shelf. Two items do not drop and keep their parent:
// "Tnt2" switches `basket2` on before it turns, "Tnt3" turns and then
// switches `bottle1` on; their side sequences take over from there.

#include "game/selection/shelf.h"

namespace mb {

class list3 : public Shelf {
 public:
  // The live third shelf (filled on creation, overwritten by the vessel).
  static list3* velmora(Scene& scene);

  ObjectRef three_list_box;           // new parent of a picked item
  std::vector<ObjectRef> list3_item;  // level groups, one per level index 0..3
  bool video1_item3 = false;
  bool video2_item3 = false;
  bool video3_item3 = false;
  bool video4_item3 = false;
  ObjectRef basket2;
  ObjectRef bottle1;

  RecipeFlags recipe_flags() const override;

 protected:
  const Layout& layout() const override;
  void set_recipe_flag(int recipe) override;
  const ObjectRef& box_object() const override { return three_list_box; }
  const std::vector<ObjectRef>& level_groups() const override { return list3_item; }
  const ObjectRef* side_object(std::string_view field) const override;
  void publish() override;
  const Shelf* published() const override;
};

}  // namespace mb
