#pragma once
// The layout rectangle of a UI object (one below a Canvas).
//
// The parent rectangle is the nearest ancestor's RectTransform, or the canvas
// itself. Anchors are fractions of the parent (0,0 bottom left, 1,1 top
// right). The rectangle is:
//   anchor span = parent.point_at(anchorMin) .. parent.point_at(anchorMax)
//   size        = span size + `size`    (with anchors together: just `size`)
//   pivot point = span.point_at(pivot) + anchoredPosition
// and the rectangle is placed so that its own `pivot` lies on the pivot point.
// Units are canvas units (y up); `screen_rect` converts to window pixels with
// the canvas scale. The object's local scale scales the rectangle about its
// pivot (x and y), so scale tweens on UI elements show.
//
// An object without a Canvas above it has no screen rectangle (empty rect).

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/ui/ui_rect.h"

namespace mb {

class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};

  glm::vec2 anchored_position() const { return anchoredPosition; }
  void set_anchored_position(glm::vec2 p) { anchoredPosition = p; }
  void set_anchored_x(float x) { anchoredPosition.x = x; }
  void set_anchored_y(float y) { anchoredPosition.y = y; }

  // The canvas this object is laid out in (null when there is none).
  Canvas* canvas() const;
  // Rectangle in canvas units, for the window size the scene's input reports.
  UiRect canvas_rect() const;
  UiRect canvas_rect(glm::vec2 windowPixels) const;
  // Rectangle in window pixels (same space as the pointer position).
  UiRect screen_rect() const;
  UiRect screen_rect(glm::vec2 windowPixels) const;
  // Moves the rectangle (through anchoredPosition) so that its pivot lies on
  // a window point, e.g. one from the camera's world-to-screen conversion.
  void set_screen_position(glm::vec2 windowPoint);
  void set_screen_position(glm::vec2 windowPoint, glm::vec2 windowPixels);
};

}  // namespace mb
