#pragma once
// Shows how far the stirring has come: while the scene's sticks stir (their
// component live and short of its `maxTime`), `bar` is on and `fill`'s image
// is filled by the stirring time gathered over the time needed; otherwise
// the bar is off. Read every frame from the sticks, so it follows every hold
// and pause without being told.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class StirProgress : public Component {
 public:
  ObjectRef bar;   // shown while stirring is under way
  ObjectRef fill;  // carries the Image whose fill amount shows the progress

  void on_update() override;
};

}  // namespace mb
