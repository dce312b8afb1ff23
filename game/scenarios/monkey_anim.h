#pragma once
// Makes a monkey react when hit. Each solid contact with an object tagged
// "Monkey" gives that monkey's animator `newController`, turns blend shape
// kFaceShape of the skinned mesh on its child kFaceChild fully on and
// detaches the monkey from its parent (its group sees it leave). No state:
// every such contact repeats it.

#include <cstddef>

#include "platform/anim/animator_controller.h"
#include "platform/runtime/component.h"

namespace mb {

class monkey_anim : public Component {
 public:
  static constexpr size_t kFaceChild = 1;         // child of the monkey carrying its face mesh
  static constexpr int kFaceShape = 3;            // blend shape turned on
  static constexpr float kFaceShapeWeight = 100.0f;  // fully on

  AnimatorControllerRef newController;  // given to each monkey that is hit

  void on_contact_begin(const Contact& contact) override;

 private:
  void react(GameObject& monkey);
  void change_face(GameObject& monkey);
};

}  // namespace mb
