#pragma once
// A second place for a UI rectangle on a landscape screen (wider than
// high). The mixing prompts sit along the bottom of a portrait screen,
// under the scene; on a landscape screen ScreenFit draws the scene down to
// the bottom edge in the middle of the screen, so the prompts stand beside
// it instead. The rectangle's own anchors, position and size are the
// portrait layout; this component switches between the two every frame,
// since the window can change shape at any time (so it is not for a
// rectangle that a tween moves).

#include <glm/glm.hpp>

#include "platform/runtime/component.h"

namespace mb {

class RectTransform;

class LandscapeLayout : public Component {
 public:
  glm::vec2 landscapeAnchor{1.0f, 0.0f};  // anchorMin and anchorMax
  glm::vec2 landscapePosition{0.0f};
  glm::vec2 landscapeSize{100.0f, 100.0f};

  void on_start() override;
  void on_update() override;

 private:
  struct Layout {
    glm::vec2 anchorMin, anchorMax, position, size;
  };
  RectTransform* rect() const;

  Layout portrait_{};
};

}  // namespace mb
