/*
 * Scales both axes by screen height alone: on a screen 1920 pixels high, 100 pixels become 50.
 */
#include "game/common/aim.h"

#include "platform/runtime/input.h"

namespace mb::aim {

float reference_scale(float heightPixels) {
  return heightPixels > 0.0f ? kReferenceScreenHeightPixels / heightPixels : 1.0f;
}

glm::vec2 to_reference(const Input& input, glm::vec2 screenPixels) {
  return screenPixels * reference_scale(input.screen_size().y);
}

}  // namespace mb::aim
