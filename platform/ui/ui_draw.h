#pragma once
// GL drawing of every canvas over the 3D view. The window loop calls
// `draw_ui` once per frame after the scene has rendered, with the GL context
// current. Draws images (colour, picture, fill), slider and joystick parts
// (through their images) and texts, back to front in tree order.
//
// Pictures: an Image's picture names a texture of the scene's render assets
// (uploaded here, again when the texture changes; v = 0 is the bottom row).
// An optional `lookup` may supply GL texture ids first (0 = not known to it).
// An unknown picture is logged once and drawn as plain colour. Fonts come
// from DejaVu Sans; when the font file is missing this logs once and draws no
// text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace mb {

class Scene;

using UiTextureLookup = std::function<uint32_t(const std::string& pictureName)>;

// Owns the shader, the dynamic vertex buffer and the font atlas. Create it
// once with the GL context current; destroy it before the context goes.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void set_texture_lookup(UiTextureLookup lookup);
  void draw(Scene& scene, glm::ivec2 windowSize);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Convenience for the window loop: one UiRenderer per scene, created on first
// use (kept as a scene system, so it is dropped with the scene on a reload).
void draw_ui(Scene& scene, glm::ivec2 windowSize, const UiTextureLookup& lookup = {});

}  // namespace mb
