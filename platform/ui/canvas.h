#pragma once
// The root of a UI tree: an object with a Canvas is laid out over the whole
// window and drawn after the 3D view. Everything below it is authored in
// canvas units against `referenceResolution` (e.g. 1080x1920) and scaled to
// the window: `match` 0 scales by width, 1 by height, between blends the two
// logarithmically (so a wider or taller window keeps the layout's balance).
//
// Canvases draw in increasing `sortOrder`; later ones are on top and are hit
// first by the pointer. A canvas `whilePaused` is the pause's menu: drawn and
// pressed only while the scene is paused, when the others are only drawn.

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/ui/ui_rect.h"

namespace mb {

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float match = 0.5f;  // 0 = width, 1 = height
  int sortOrder = 0;
  bool whilePaused = false;

  // Canvas units to window pixels.
  float scale_factor(glm::vec2 windowPixels) const;
  // The canvas rectangle in canvas units (origin 0,0; the window's aspect).
  UiRect canvas_rect(glm::vec2 windowPixels) const;

  void on_create() override;  // makes sure the UI system runs in this scene
};

}  // namespace mb
