#pragma once
// The OpenGL 3.3 core drawing backend.
//
// Supported: the built-in shaders (Standard: wrapped soft-ramp diffuse,
// hemisphere ambient, rim light, up to four directional and four point
// lights, the first directional light casting a PCF-filtered shadow map
// fitted to the view; Unlit; soft premultiplied Particles; image passes),
// sRGB-correct lighting (colours are sRGB, lit in linear, encoded back in the
// shaders), exponential-squared fog, opaque objects drawn instanced (one draw
// call per mesh range and material), transparent ones back to front,
// camera-facing particle quads, several cameras drawn by depth with their
// clear modes, and image passes between cameras. Not supported: per-camera
// viewports, render textures, GPU skinning (blend shapes and skins are
// applied on the CPU before drawing).
//
// Every camera draws into a multisampled image (4x at high quality) of the
// output size, or of at most 0.8 million pixels of its shape on a larger
// screen, which is resolved into one of a pair of offscreen images before an
// image pass (that reads it and writes the other; the second is made for the
// first image pass) and at the end of the frame; `end_frame` copies the
// finished image, scaled to the output, to the default framebuffer, which
// stays bound so that overlays (UI, inspector) draw on top at the output's
// own size. Opaque objects outside the camera's view are not drawn; the
// shadow map draws the casters whose shadow can fall inside the view's
// shadowed part. Create with a current GL context and destroy before the
// context goes.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/gl/gl_counters.h"
#include "platform/render/overlay.h"
#include "platform/render/render_backend.h"

namespace mb {

// High: 4x multisampling and a 2048-texel shadow map; low (a slow device
// falls back to it): no multisampling, a 1024-texel shadow map.
enum class RenderQuality { Low, High };

struct GlFrameStats {
  int drawCalls = 0;
  int triangles = 0;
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
  // Takes effect from the next frame (its targets are made again).
  void set_quality(RenderQuality quality);
  RenderQuality quality() const;

  void begin_frame(RenderSystem& system) override;
  void draw_camera(RenderSystem& system, Camera& camera) override;
  void image_pass(RenderSystem& system, const Material& material) override;
  void end_frame(RenderSystem& system) override;

  // After end_frame, onto the default framebuffer.
  void draw_overlay(std::span<const OverlayVertex> vertices, std::span<const OverlayBatch> batches,
                    glm::ivec2 windowSize) override;
  const GlFrameStats& stats() const;
  // Pipeline statistics and GPU time per frame (slows drawing: for measuring).
  void set_counting(bool on);
  // The GPU work of the frame drawn last, overlays included (ends its count).
  const GpuCounts& counts();
  // While counting, every object's draw of the shadow and main passes is
  // counted on its own (no instancing or merging then, so the frame's draw
  // calls are not the usual ones): what costs the most fragments.
  void set_per_draw(bool on);
  const std::vector<GlDrawCount>& draws() const;  // of the frame `counts` ended

  struct State;  // all GL objects and per-frame buffers (gl_renderer.cpp)

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mb
