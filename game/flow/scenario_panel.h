#pragma once
// A scenario's own panel: its weapon's reveal, or how it ended. From the
// moment it shows, the scenario speaks for itself: the level's completion
// banner is kept hidden (the outcome panels carry their own button that
// plays on). If a rival panel of the same scenario was showing first, this
// one steps back instead, so a late fail after a win never stands beside
// the win.
//
// Checked every frame, not once: the banner comes up on a delayed call that
// may fall after the panel appeared.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ScenarioPanel : public Component {
 public:
  ObjectRef banner;               // the level's completion banner
  std::vector<ObjectRef> rivals;  // the scenario's other outcome panels

  void on_enable() override { take_over(); }
  void on_update() override { take_over(); }

 private:
  void take_over();
  bool rival_showing() const;
};

}  // namespace mb
