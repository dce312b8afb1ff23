#pragma once
// The guided play. On the stored level `guidedLevel` (the first one a new
// player meets) a pulsing `pointer` sits on the item of each shelf that
// makes recipe 1, shelf by shelf: it shows while that item's shelf is on and
// nothing has been picked from it and the item is on the screen, follows the
// item (its label kept inside the screen's edges), and moves on once the
// shelf has its pick. A level whose last try was a wrong mix (FailedTry) is
// guided the same way toward the recipe the mix report named, and that
// recipe wins over recipe 1. Any other level stays unguided. Which item of a
// shelf makes the recipe is the recipe table's.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class FirstPlayGuide : public Component {
 public:
  int guidedLevel = 0;             // stored level index that is guided
  std::vector<ObjectRef> shelves;  // the three shelves, in the order they come
  ObjectRef pointer;               // UI object (RectTransform) placed over the item
  float pulseSeconds = 0.8f;       // one grow-and-shrink of the pointer

  void on_start() override;
  void on_update() override;

  int guided_recipe() const { return recipe_; }  // 1..4; 0 when the level is not guided

 private:
  // The item to point at now, or null when there is none (between shelves,
  // after the last pick).
  GameObject* current_item() const;
  // Puts the pointer on the item; false while the item is off the screen.
  bool place_pointer(GameObject& item);

  int recipe_ = 0;
};

}  // namespace mb
