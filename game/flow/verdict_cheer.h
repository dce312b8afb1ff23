#pragma once
// The moment a mix is judged a recipe, before any panel: `note` (a "PERFECT
// MIX!" burst) comes up for `showSeconds` of game time. A completed recipe
// stores the next level at once, so the cheer watches the stored level index
// and fires the first time it differs from the one this level started with.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class VerdictCheer : public Component {
 public:
  ObjectRef note;           // shown for the cheer
  float showSeconds = 2.5f;

  void on_start() override;
  void on_update() override;

 private:
  int startLevel = 0;
  double shownAt = -1.0;  // game time the note came up; < 0 before
};

}  // namespace mb
