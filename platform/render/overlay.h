#pragma once
// Flat drawing over the finished frame (the UI): triangles in window pixels,
// origin bottom left, y up, drawn in batch order with alpha blending and no
// depth test. Drawing code outside render/ goes through this, never GL.

#include <cstddef>
#include <memory>
#include <span>

#include <glm/glm.hpp>

namespace mb {

class Texture;

struct OverlayVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
};

enum class OverlayFill {
  Plain,     // the vertex colour
  Picture,   // the texture times the vertex colour
  Coverage,  // the vertex colour, its alpha times the texture's red (text)
};

struct OverlayBatch {
  OverlayFill fill = OverlayFill::Plain;
  std::shared_ptr<Texture> texture;  // for Picture and Coverage; null draws Plain
  size_t firstVertex = 0;
  size_t vertexCount = 0;
};

class OverlayRenderer {
 public:
  virtual void draw_overlay(std::span<const OverlayVertex> vertices, std::span<const OverlayBatch> batches,
                            glm::ivec2 windowSize) = 0;

 protected:
  ~OverlayRenderer() = default;
};

}  // namespace mb
