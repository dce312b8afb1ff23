#pragma once
// Drag aiming as a player does it: the pointer is pressed at a free spot and
// dragged, and the drag's offset from the press point turns the weapon (right
// turns it right, up lifts it). Every frame the aim compares the direction
// the weapon fires in now with the direction that reaches the target and
// moves the finger a part of the way there, so it follows moving targets
// whatever the weapon's drag speed, its easing or where its muzzle sits.
//
// Weapons: a stream or gun firing along its muzzle's forward in a straight
// line (ContinuousFireController), or a launcher throwing along its muzzle's
// up under gravity (GunController). The drag is the rotation_controller's.

#include <optional>

#include <glm/glm.hpp>

#include "platform/runtime/handle.h"

namespace mb {
class GameObject;
class Scene;
}  // namespace mb

namespace mb::app {

class WeaponAim {
 public:
  struct Weapon {
    ObjectRef turned;           // the object the drag turns
    ObjectRef muzzle;           // where shots leave
    bool throwsAlongUp = false;
    float throwSpeed = 0.0f;    // units per second of a throw; 0 for straight shots
    float degreesPerPixelSecond = 0.0f;
    glm::vec2 maxDegrees{0.0f}; // right/left, up/down
  };

  // The drag-aimed weapon under `root` that is live now (its drag control on
  // and enabled), if any.
  static std::optional<Weapon> find_live(const GameObject& root);

  // The drag offset (pixels from the press point) to hold this frame.
  glm::vec2 steer(Scene& scene, const Weapon& weapon, glm::vec3 target);
  void restart() { offset_ = glm::vec2(0.0f); }

 private:
  glm::vec2 offset_{0.0f};
};

}  // namespace mb::app
