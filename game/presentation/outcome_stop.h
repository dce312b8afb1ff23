#pragma once
// What a scenario's end puts away. The first frame in which any of
// `outcomes` is shown, every component of `stops` is disabled and every
// object of `hides` is switched off: the weapon's firing, aiming and
// spraying controls and its crosshair, hints and stream, so a finger still
// down fires no shot, spray or throw behind the panel (a loop a stopped
// control held ends with it).
// Runs after the frame's updates, so it sees a panel that any step of the
// frame has shown, and then rests for good.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class OutcomeStop : public Component {
 public:
  std::vector<ObjectRef> outcomes;            // any of them shown: the end has come
  std::vector<ComponentRef<Component>> stops;  // "/Weapon#ClassName", disabled
  std::vector<ObjectRef> hides;               // switched off

  void on_late_update() override;
};

}  // namespace mb
