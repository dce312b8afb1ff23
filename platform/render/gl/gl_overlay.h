#pragma once
// The GL side of OverlayRenderer: its own program and a vertex buffer that
// only grows. Textures come from the renderer's GlResources. Create with a
// current GL context (throws std::runtime_error if the program fails to
// build) and destroy before the context goes.

#include <span>

#include "platform/render/gl/gl_api.h"

#include "platform/render/overlay.h"

namespace mb {

class GlCounters;
class GlResources;

class GlOverlay {
 public:
  GlOverlay();
  ~GlOverlay();
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;

  void draw(GlResources& resources, std::span<const OverlayVertex> vertices, std::span<const OverlayBatch> batches,
            glm::ivec2 windowSize);
  size_t buffer_bytes() const { return vboCapacity_; }

 private:
  static constexpr size_t kInitialVertices = 16384;  // 512 KB; the level draws at most a few thousand
  void upload(GlCounters& counters, std::span<const OverlayVertex> vertices);

  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint windowUniform_ = -1, modeUniform_ = -1;
  size_t vboCapacity_ = 0;
};

}  // namespace mb
