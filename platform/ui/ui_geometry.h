#pragma once
// Turns the scene's canvases into triangles in window pixels (origin bottom
// left, y up), batched by texture. No GL: the render module's overlay draws
// the result, and tests can inspect it.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/overlay.h"

namespace mb {

class Scene;
class FontAtlas;
class Image;
class Text;
struct UiRect;

using UiVertex = OverlayVertex;

enum class UiBatchKind { Plain, Picture, Text };

struct UiBatch {
  UiBatchKind kind = UiBatchKind::Plain;
  std::string picture;  // for Picture batches
  size_t firstVertex = 0;
  size_t vertexCount = 0;
};

struct UiGeometry {
  std::vector<UiVertex> vertices;  // triangle list
  std::vector<UiBatch> batches;    // in draw order

  void clear() {
    vertices.clear();
    batches.clear();
  }
  void add_image(const Image& image, const UiRect& screenRect);
  // `font` may be null or unloaded: no text is added.
  void add_text(const Text& text, const UiRect& screenRect, float canvasScale, const FontAtlas* font);
  // Over everything while the scene is paused: the frozen picture dimmed,
  // "PAUSED" and how to go on.
  void add_pause_screen(glm::vec2 windowPixels, const FontAtlas* font);

 private:
  void begin(UiBatchKind kind, const std::string& picture);
  void add_quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);
  void add_triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  void add_radial(const UiRect& r, float fill, glm::vec4 color);
};

// Everything drawn this frame, canvases in draw order, back to front, and
// the pause screen on top while the scene is paused.
void build_ui_geometry(Scene& scene, glm::vec2 windowPixels, const FontAtlas* font, UiGeometry& out);

}  // namespace mb
