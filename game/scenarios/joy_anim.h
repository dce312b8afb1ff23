#pragma once
// Three characters cheer: before the first frame each of `obj` entries 0..2
// gets the joy controller of the same index (`ChangeAnimatorController`),
// then the `confetti` comes on.

#include <cstddef>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class joy_anim : public Component {
 public:
  static constexpr size_t kCharacters = 3;

  std::vector<AnimatorControllerRef> newController;  // joy animations, one per character
  std::vector<ObjectRef> obj;                        // the characters, each with an Animator
  ObjectRef confetti;

  // Gives characters 0, 1 and 2 their joy animations, in that order.
  void ChangeAnimatorController();

  void on_start() override;
};

}  // namespace mb
