/*
 * Each frame on_update measures the ground offset to the goal, moves the object along it and turns
 * it the same way. Walking and turning are limited separately, so the object can slide sideways
 * while its yaw catches up. Reaching the goal does not clear it: has_path() stays true, and
 * walking resumes if the object is displaced beyond the stopping distance.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

glm::vec2 ground(glm::vec3 p) { return {p.x, p.z}; }

bool finite(glm::vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Yaw in degrees that turns forward (-Z) onto a ground direction.
float yaw_degrees_of(glm::vec2 direction) { return glm::degrees(std::atan2(-direction.x, -direction.y)); }

}  // namespace

bool NavMeshAgent::set_destination(glm::vec3 worldPoint) {
  if (!finite(worldPoint)) {
    scene().log(object().path() + "#NavMeshAgent: ignored a destination that is not a finite point");
    return false;
  }
  destination_ = worldPoint;
  hasDestination_ = true;
  return true;
}

float NavMeshAgent::remaining_distance() const {
  return hasDestination_ ? glm::distance(ground(object().position()), ground(destination_)) : 0.0f;
}

bool NavMeshAgent::arrived() const {
  // The small floor lets a zero stoppingDistance count as reached despite rounding, and keeps
  // on_update from dividing by a near-zero distance.
  return hasDestination_ && remaining_distance() <= std::max(stoppingDistance, 1e-4f);
}

void NavMeshAgent::turn_toward(glm::vec3 direction, float maxDegrees) {
  glm::vec2 d = ground(direction);
  if (glm::length(d) < 1e-6f) return;
  glm::vec3 euler = object().euler_angles();
  // From yaw 170 to -170 the raw difference is -340, which becomes +20.
  float delta = std::remainder(yaw_degrees_of(d) - euler.y, 360.0f);  // shortest way, -180..180
  euler.y += std::clamp(delta, -maxDegrees, maxDegrees);
  object().set_euler_angles(euler);
}

void NavMeshAgent::on_update() {
  if (!hasDestination_ || isStopped || arrived()) return;
  float dt = static_cast<float>(scene().delta_time());
  glm::vec3 position = object().position();
  glm::vec2 toGoal = ground(destination_) - ground(position);
  // Nonzero here, because arrived() has already returned false.
  float distance = glm::length(toGoal);
  // Walk at most to the stopping distance, never past it.
  float step = std::min(std::max(speed, 0.0f) * dt, distance - std::max(stoppingDistance, 0.0f));
  glm::vec2 direction = toGoal / distance;
  if (step > 0.0f) object().set_position(position + glm::vec3(direction.x, 0.0f, direction.y) * step);
  // Runs even when speed is 0, so such an agent still turns in place.
  turn_toward(glm::vec3(direction.x, 0.0f, direction.y), std::max(angularSpeed, 0.0f) * dt);
}

void NavMeshAgent::describe(ClassBuilder<NavMeshAgent>& c) {
  c.field("speed", &NavMeshAgent::speed);
  c.field("angularSpeed", &NavMeshAgent::angularSpeed);
  c.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  c.field("isStopped", &NavMeshAgent::isStopped);
  c.field("destination", &NavMeshAgent::destination_);
  c.field("hasDestination", &NavMeshAgent::hasDestination_);
  c.non_negative(&NavMeshAgent::stoppingDistance);
}

MB_REGISTER_COMPONENT(NavMeshAgent, &NavMeshAgent::describe);

}  // namespace mb
