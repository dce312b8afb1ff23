#pragma once
// A navigation agent without a navigation mesh: every frame it walks its
// object over the ground straight toward `destination` (world position, y
// ignored: the object's own height is kept), turning its forward (-Z) toward
// the way it walks by at most `angularSpeed` degrees per second, and stops
// within `stoppingDistance` (ground distance). Switched off
// (set_enabled(false)) it stands still where it is; `isStopped` pauses it
// while keeping it on.

#include <glm/glm.hpp>

#include "platform/runtime/component.h"

namespace mb {

template <class T> class ClassBuilder;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;           // units per second
  float angularSpeed = 120.0f;  // degrees per second
  float stoppingDistance = 0.0f;
  bool isStopped = false;

  glm::vec3 destination() const { return destination_; }
  // Returns false (and keeps the old goal) for a non-finite point.
  bool set_destination(glm::vec3 worldPoint);
  bool has_path() const { return hasDestination_; }
  // Ground distance to the destination (0 without one).
  float remaining_distance() const;
  bool arrived() const;

  void on_update() override;
  static void describe(ClassBuilder<NavMeshAgent>& c);

 private:
  void turn_toward(glm::vec3 direction, float maxDegrees);
  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
};

}  // namespace mb
