#pragma once
// The OpenGL 3.3 core drawing backend.
//
// Supported: the built-in shaders (lit Standard with up to four directional
// and four point lights plus ambient, Unlit, Particles, image passes),
// exponential-squared fog, opaque then transparent (back to front) objects,
// camera-facing particle quads, several cameras drawn by depth with their
// clear modes, and image passes between cameras. Not supported: shadows,
// per-camera viewports, render textures, skeletal skinning (blend shapes are
// applied on the CPU before drawing).
//
// Every camera draws into an offscreen image of the output size; image
// passes read that image and write the other of a pair; `end_frame` copies
// the finished image to the default framebuffer, which stays bound so that
// overlays (UI, inspector) can draw on top. Create with a current GL context
// and destroy before the context goes.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/overlay.h"
#include "platform/render/render_backend.h"

namespace mb {

struct GlFrameStats {
  int drawCalls = 0;
  int particles = 0;
};

class GlRenderer : public RenderBackend, public OverlayRenderer {
 public:
  GlRenderer();  // throws std::runtime_error if a built-in shader fails to build
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // The size of the default framebuffer in pixels; set before each frame.
  void set_output_size(glm::ivec2 pixels);

  void begin_frame(RenderSystem& system) override;
  void draw_camera(RenderSystem& system, Camera& camera) override;
  void image_pass(RenderSystem& system, const Material& material) override;
  void end_frame(RenderSystem& system) override;

  // After end_frame, onto the default framebuffer.
  void draw_overlay(std::span<const OverlayVertex> vertices, std::span<const OverlayBatch> batches,
                    glm::ivec2 windowSize) override;
  const GlFrameStats& stats() const;

  struct State;  // all GL objects and per-frame buffers (gl_renderer.cpp)

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mb
