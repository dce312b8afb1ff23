#pragma once
// What the three ingredient shelves (list_one, list_two, list3) share: four
// items, one per recipe; a tap on an item sets that recipe's flag, disables
// the other items' colliders and flies the item to its destination, where it
// turns and, for most items, drops into the vessel. At its start a shelf also
// shows only the level group of the level being played.
//
// The members differ only in data (which items are re-parented and how each
// arrival ends) and in the names of their fields, which each member class
// declares and registers itself. Which tag each item carries and which recipe
// it belongs to is the recipe table's (game/common/recipes.h).

#include <array>
#include <string_view>
#include <vector>

#include "game/common/recipes.h"
#include "game/selection/shelf_flag_record.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/registry.h"

namespace mb {

class Shelf : public Component {
 public:
  static constexpr size_t kItemCount = recipes::kItemsPerShelf;

  std::vector<ObjectRef> objects;              // the four items; index = item number
  std::vector<ObjectRef> objects_destination;  // per item: where it flies to and how it ends up turned
  float gun_movingDuration = 0.0f;             // seconds of flight
  float gun_rotatingDuration = 0.0f;           // seconds of the turn at arrival

  // This shelf's flags: index 0 is recipe 1, ..., index 3 recipe 4.
  virtual RecipeFlags recipe_flags() const = 0;

  void on_load() override;
  void on_create() override;
  void on_start() override;
  void on_update() override;
  void on_destroy() override;

  // Registers the fields every member shares, in their declared order.
  template <class T>
  static void describe_common_fields(ClassBuilder<T>& c);

 protected:
  enum class Arrival {
    TurnAndRelease,      // turn to the destination and drop (gravity on, constraints cleared)
    SideObjectThenTurn,  // switch the side object on (it pours), then turn; the item stays where it arrived
    TurnThenSideObject,  // turn, then switch the side object on; the item stays where it arrived
  };
  struct Item {
    bool reparent;                    // re-parented to the box when picked
    Arrival arrival;
    std::string_view sideObjectField; // field of the side object, for the side-object arrivals
  };
  struct Layout {
    int shelfIndex;  // 0 first, 1 second, 2 third shelf (the recipe table's shelf)
    std::array<Item, kItemCount> items;
  };

  virtual const Layout& layout() const = 0;
  virtual void set_recipe_flag(int recipe) = 0;  // recipe 1..4
  virtual const ObjectRef& box_object() const = 0;
  virtual const std::vector<ObjectRef>& level_groups() const = 0;
  virtual const ObjectRef* side_object(std::string_view field) const { return nullptr; }
  // Stores this shelf in its class's slot / reads that slot.
  virtual void publish() = 0;
  virtual const Shelf* published() const = 0;

 private:
  void show_level_group();
  GameObject* tapped_body() const;
  void pick(size_t item);
  std::string_view tag_of(size_t item) const;
  void disable_colliders(size_t item);
  void arrive(size_t item);
  void arrive_picked() { arrive(picked_); }  // the flight's completion step
  void turn_to_destination(GameObject& picked, GameObject& destination);
  void release(GameObject& picked);
  void switch_side_object_on(const Item& item);

  size_t picked_ = 0;  // the item in flight
};

template <class T>
void Shelf::describe_common_fields(ClassBuilder<T>& c) {
  MB_FIELD(c, objects);
  MB_FIELD(c, objects_destination);
  MB_FIELD(c, gun_movingDuration);
  MB_FIELD(c, gun_rotatingDuration);
}

}  // namespace mb
