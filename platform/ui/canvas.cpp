#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/ui_system.h"

namespace mb {

float Canvas::scale_factor(glm::vec2 windowPixels) const {
  glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
  glm::vec2 window = glm::max(windowPixels, glm::vec2(1.0f));
  // Blend in log space so that, e.g., twice as wide and half as tall at
  // match 0.5 keeps the scale at 1.
  float logWidth = std::log2(window.x / reference.x);
  float logHeight = std::log2(window.y / reference.y);
  float t = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

UiRect Canvas::canvas_rect(glm::vec2 windowPixels) const {
  return {glm::vec2(0.0f), glm::max(windowPixels, glm::vec2(1.0f)) / scale_factor(windowPixels)};
}

void Canvas::on_create() { scene().system<UiSystem>(); }

MB_REGISTER_COMPONENT(Canvas, [](ClassBuilder<Canvas>& c) {
  c.field("referenceResolution", &Canvas::referenceResolution);
  c.field("match", &Canvas::match);
  c.field("sortOrder", &Canvas::sortOrder);
  c.field("whilePaused", &Canvas::whilePaused);
});

}  // namespace mb
