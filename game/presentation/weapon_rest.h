#pragma once
// Once a scenario's end shows, its weapon is put down: the first frame in
// which any of `outcomes` is shown, every component of `stops` (the weapon's
// firing, aiming and spraying controls) is disabled and every object of
// `hides` (crosshair, hints, the stream) is switched off, so a finger still
// down fires no shot, spray or throw behind the panel. A loop a stopped
// control held ends with it. Runs after the frame's updates, so it sees a
// panel that any step of the frame has shown, and then rests for good.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class WeaponRest : public Component {
 public:
  std::vector<ObjectRef> outcomes;            // any of them shown: the weapon rests
  std::vector<ComponentRef<Component>> stops;  // "/Weapon#ClassName", disabled
  std::vector<ObjectRef> hides;               // switched off

  void on_late_update() override;
};

}  // namespace mb
