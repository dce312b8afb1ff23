#pragma once
// Makes a character fall limp when hit. Each solid contact with a hitting
// object ("velmora") switches off the object's animator, capsule collider and
// walking (`enemy_move`), whichever it has, detaches the object from its
// parent (keeping its world pose; a group counting its members sees it
// leave) and schedules `this_destroy` kRemoveDelaySeconds later. A second
// hit repeats this and schedules a second removal; the object goes once.

#include "platform/runtime/component.h"

namespace mb {

class ragdoll_on : public Component {
 public:
  static constexpr double kRemoveDelaySeconds = 1.0;

  // Removes the character's object.
  void this_destroy();

  void on_contact_begin(const Contact& contact) override;

 private:
  void go_limp();
};

}  // namespace mb
