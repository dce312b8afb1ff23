#pragma once
// What the render system asks of a drawing backend (the OpenGL one in a
// windowed run; none headless). Calls come in this order each frame:
// begin_frame, then per camera draw_camera followed by any image passes of
// that camera, then end_frame.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace mb {

class Camera;
class Material;
class RenderSystem;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void begin_frame(RenderSystem& system) = 0;
  virtual void draw_camera(RenderSystem& system, Camera& camera) = 0;
  // Draws the image so far through `material` (an image-pass shader).
  virtual void image_pass(RenderSystem& system, const Material& material) = 0;
  virtual void end_frame(RenderSystem& system) = 0;
};

}  // namespace mb
