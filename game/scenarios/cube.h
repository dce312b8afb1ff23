#pragma once
// A target that starts to fall when hit. Each solid contact with a hitting
// object ("velmora") logs "blast ", switches the hitting object off, plays
// `newController` entry 0 on the own animator, switches gravity on for the
// own rigid body and moves the own capsule collider's centre to kHitCenter.
// No state: every such contact repeats it.

#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animator_controller.h"
#include "platform/runtime/component.h"

namespace mb {

class cube : public Component {
 public:
  static constexpr glm::vec3 kHitCenter{0.0f, 1.0f, 0.0f};  // capsule centre once hit, local

  std::vector<AnimatorControllerRef> newController;  // entry 0 is played when hit

  void on_contact_begin(const Contact& contact) override;

 private:
  void play_hit_animation();
  void start_falling();
};

}  // namespace mb
