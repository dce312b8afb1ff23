#pragma once
// Shows where the weapon's next shot goes: while `weapon` (a launcher's
// GunController or a stream's ContinuousFireController) is live, `dots`
// copies of the `dot` template mark the shot's flight over its first
// `seconds` (the launch velocity the controller gives its copies, and
// gravity when the copies fall), and `marker` stands where that path first
// meets something fixed, facing out of it. Shots in flight and other moving
// bodies do not stop the path. With the weapon off, disabled or put down
// the guide is hidden.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class AimGuide : public Component {
 public:
  ComponentRef<Component> weapon;  // "/Launcher#GunController" or "/Gun#ContinuousFireController"
  ObjectRef dot;                   // template of one mark of the path
  int dots = 12;
  float seconds = 1.0f;  // flight time the path covers
  ObjectRef marker;      // where the path lands

  void on_load() override;
  void on_start() override;
  void on_late_update() override;
  void on_disable() override { show(false); }

 private:
  struct Launch {
    glm::vec3 origin;
    glm::vec3 velocity;
    bool falls;
  };
  std::optional<Launch> launch() const;
  // The first fixed surface between two points of the path, if any.
  bool first_fixed_hit(glm::vec3 from, glm::vec3 to, glm::vec3& point, glm::vec3& normal);
  void show(bool on);

  std::vector<ObjectRef> marks_;  // the dots' copies, made at start
  bool shown_ = true;
};

}  // namespace mb
