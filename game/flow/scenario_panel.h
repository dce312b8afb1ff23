#pragma once
// A scenario's win or fail panel that never stands beside its rival: if one
// of `rivals` was showing first, this panel steps back as soon as it comes
// up, so a late fail after a win leaves the win alone on screen.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ScenarioPanel : public Component {
 public:
  std::vector<ObjectRef> rivals;  // the scenario's other outcome panels

  void on_enable() override;  // decides, as it comes up, whether a rival was first
  void on_update() override;

 private:
  bool stepBack = false;
};

}  // namespace mb
