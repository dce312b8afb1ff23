#pragma once
// The moment a mix is judged a recipe, before any panel: `note` (a "PERFECT
// MIX!" burst) comes up for `showSeconds` of game time. A completed recipe
// stores the next level at once, so the cheer watches the stored level index
// and fires the first time it differs from the one this level started with.
// A stage that starts early puts its own labels where the cheer hangs, so
// the cheer gives way as soon as any of `givesWayTo` is shown.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

#include <vector>

namespace mb {

class VerdictCheer : public Component {
 public:
  ObjectRef note;           // shown for the cheer
  float showSeconds = 2.5f;
  std::vector<ObjectRef> givesWayTo;  // any of them shown: the cheer ends

  void on_start() override;
  void on_update() override;

 private:
  int startLevel = 0;
  double shownAt = -1.0;  // game time the note came up; < 0 before
};

}  // namespace mb
