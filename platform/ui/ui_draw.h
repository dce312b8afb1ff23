#pragma once
// Drawing of every canvas over the 3D view, through the render module's
// overlay interface (no GL here). The window loop calls `draw_ui` once per
// frame after the scene has rendered. Draws images (colour, picture, fill),
// slider and joystick parts (through their images) and texts, back to front
// in tree order.
//
// Pictures: an Image's picture names a texture of the scene's render assets
// (v = 0 is the bottom row). An unknown picture is logged once and drawn as
// plain colour. Fonts come from DejaVu Sans; when the font file is missing
// this logs once and draws no text.

#include <filesystem>
#include <memory>

#include <glm/glm.hpp>

namespace mb {

class OverlayRenderer;
class Scene;

// The UI font's file, empty when the system has none.
std::filesystem::path find_ui_font();

// Owns the font atlas and the geometry buffers reused every frame.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void draw(Scene& scene, OverlayRenderer& overlay, glm::ivec2 windowSize);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Convenience for the window loop: one UiRenderer per scene, created on first
// use (kept as a scene system, so it is dropped with the scene on a reload).
void draw_ui(Scene& scene, OverlayRenderer& overlay, glm::ivec2 windowSize);

}  // namespace mb
