/*
 * Turns fed presses, releases and axis values into the edge flags and clamped axes that game code
 * reads.
 */
#include "platform/runtime/input.h"

#include <algorithm>

namespace mb {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::press(glm::vec2 position) {
  position_ = position;
  // A repeated press while held moves the pointer but raises no second edge.
  if (!held_) down_ = fedSinceFrame_ = true;
  held_ = true;
}

void Input::release(glm::vec2 position) {
  position_ = position;
  if (held_) up_ = fedSinceFrame_ = true;
  held_ = false;
}

void Input::set_axis(const std::string& name, float value) { axes_[name] = std::clamp(value, -1.0f, 1.0f); }

void Input::reset() {
  down_ = held_ = up_ = false;
  axes_.clear();
}

}  // namespace mb
