#pragma once
// Hands the screen from the level's completion banner to the scenario. From
// the first frame any of `scenarioPanels` (a weapon's reveal, a countdown,
// an outcome panel) is on, the banner is kept hidden for the rest of the
// level: the scenario then speaks for itself, and its outcome panels carry
// the button that plays on. Checked every frame, since the banner comes up
// on a delayed call that may fall after the hand-over.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class BannerHandover : public Component {
 public:
  ObjectRef banner;                       // the level's completion banner
  std::vector<ObjectRef> scenarioPanels;  // any of them on: the scenario has the screen

  void on_update() override;

 private:
  bool handedOver = false;
};

}  // namespace mb
