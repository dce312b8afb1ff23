#include "platform/render/gl/gl_renderer.h"

#include <algorithm>

#include "platform/render/gl/gl_api.h"
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/camera.h"
#include "platform/render/gl/gl_overlay.h"
#include "platform/render/gl/gl_resources.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/runtime/game_object.h"

namespace mb {

// Index of sections: [state] [frame and targets] [camera] [materials]
// [mesh items] [particles] [image passes]

// ---------------------------------------------------------------- [state]

namespace {

struct DrawItem {
  const GpuMesh* mesh;
  GLsizei first, count;
  const Material* material;
  glm::mat4 model;
  float viewDepth;  // larger is farther
  uint32_t order;   // collection order, to keep sorting stable without a buffer
};

struct LightSet {
  int directionalCount = 0, pointCount = 0;
  glm::vec3 directionalDirection[kMaxDirectionalLights];
  glm::vec3 directionalColor[kMaxDirectionalLights];
  glm::vec3 pointPosition[kMaxPointLights];
  glm::vec3 pointColor[kMaxPointLights];
  float pointRange[kMaxPointLights];
};

struct ParticleVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct ViewState {
  glm::mat4 view{1.0f}, viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
};

}  // namespace

struct GlRenderer::State {
  GlResources resources;
  GlOverlay overlay;
  glm::ivec2 outputSize{1, 1};
  glm::ivec2 targetSize{0, 0};
  GLuint framebuffers[2] = {0, 0};
  GLuint colorTextures[2] = {0, 0};
  GLuint depthBuffer = 0;
  int current = 0;  // the target holding the image so far
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVertices = 0, particleIndices = 0;
  size_t particleVertexCapacity = 0, particleQuadCapacity = 0;
  std::vector<ParticleVertex> particleScratch;
  std::vector<uint32_t> quadIndexScratch;
  std::vector<DrawItem> opaque, transparent;
  std::vector<std::pair<float, ParticleSystem*>> emitters;
  LightSet lights;
  ViewState view;
  GlFrameStats stats;
  uint64_t frames = 0;
};

// --------------------------------------------------- [frame and targets]

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  glGenVertexArrays(1, &s.emptyVao);
  glGenVertexArrays(1, &s.particleVao);
  glGenBuffers(1, &s.particleVertices);
  glGenBuffers(1, &s.particleIndices);
  glBindVertexArray(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIndices);
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
  State& s = *state_;
  glDeleteFramebuffers(2, s.framebuffers);
  glDeleteTextures(2, s.colorTextures);
  glDeleteRenderbuffers(1, &s.depthBuffer);
  glDeleteVertexArrays(1, &s.emptyVao);
  glDeleteVertexArrays(1, &s.particleVao);
  glDeleteBuffers(1, &s.particleVertices);
  glDeleteBuffers(1, &s.particleIndices);
}

void GlRenderer::set_output_size(glm::ivec2 pixels) { state_->outputSize = glm::max(pixels, glm::ivec2(1)); }

const GlFrameStats& GlRenderer::stats() const { return state_->stats; }

static void make_targets(GlRenderer::State& s) {
  if (s.targetSize == s.outputSize && s.framebuffers[0]) return;
  glDeleteFramebuffers(2, s.framebuffers);
  glDeleteTextures(2, s.colorTextures);
  glDeleteRenderbuffers(1, &s.depthBuffer);
  s.targetSize = s.outputSize;
  glGenRenderbuffers(1, &s.depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, s.depthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s.targetSize.x, s.targetSize.y);
  glGenFramebuffers(2, s.framebuffers);
  glGenTextures(2, s.colorTextures);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, s.colorTextures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.targetSize.x, s.targetSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colorTextures[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthBuffer);
  }
}

void GlRenderer::begin_frame(RenderSystem& system) {
  State& s = *state_;
  s.stats = {};
  make_targets(s);
  s.current = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[s.current]);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::end_frame(RenderSystem& system) {
  State& s = *state_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffers[s.current]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.targetSize.x, s.targetSize.y, 0, 0, s.outputSize.x, s.outputSize.y, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, s.outputSize.x, s.outputSize.y);
  glBindVertexArray(0);
  glUseProgram(0);
  if (++s.frames % 120 == 0) s.resources.collect_garbage();
}

void GlRenderer::draw_overlay(std::span<const OverlayVertex> vertices, std::span<const OverlayBatch> batches,
                              glm::ivec2 windowSize) {
  state_->overlay.draw(state_->resources, vertices, batches, windowSize);
}

// --------------------------------------------------------------- [camera]

static void collect_lights(RenderSystem& system, LightSet& set) {
  set = {};
  for (Light* light : system.lights()) {
    if (!light->active_and_enabled()) continue;
    glm::vec3 radiance = glm::vec3(light->color.r, light->color.g, light->color.b) * std::max(light->intensity, 0.0f);
    if (light->type == LightType::Directional && set.directionalCount < kMaxDirectionalLights) {
      set.directionalDirection[set.directionalCount] = light->object().forward();
      set.directionalColor[set.directionalCount++] = radiance;
    } else if (light->type == LightType::Point && set.pointCount < kMaxPointLights) {
      set.pointPosition[set.pointCount] = light->object().position();
      set.pointRange[set.pointCount] = light->range;
      set.pointColor[set.pointCount++] = radiance;
    }
  }
}

static void clear_for(const Camera& camera) {
  glDepthMask(GL_TRUE);
  if (camera.clearFlags == CameraClear::SolidColor) {
    const Color& c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClear::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
}

// Uniforms that are the same for every object of a camera's view.
static void set_view_uniforms(const GpuProgram& p, const ViewState& view, const RenderSettings& settings,
                              const LightSet& lights) {
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(p.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
  glUniform1i(p.fog, settings.fog ? 1 : 0);
  glUniform3f(p.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
  glUniform1f(p.fogDensity, settings.fogDensity);
  glUniform3f(p.ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
  glUniform1i(p.directionalCount, lights.directionalCount);
  glUniform3fv(p.directionalDirection, kMaxDirectionalLights, glm::value_ptr(lights.directionalDirection[0]));
  glUniform3fv(p.directionalColor, kMaxDirectionalLights, glm::value_ptr(lights.directionalColor[0]));
  glUniform1i(p.pointCount, lights.pointCount);
  glUniform3fv(p.pointPosition, kMaxPointLights, glm::value_ptr(lights.pointPosition[0]));
  glUniform3fv(p.pointColor, kMaxPointLights, glm::value_ptr(lights.pointColor[0]));
  glUniform1fv(p.pointRange, kMaxPointLights, lights.pointRange);
}

static void collect_items(GlRenderer::State& s, RenderSystem& system);
static void draw_items(GlRenderer::State& s, RenderSystem& system, const std::vector<DrawItem>& items);
static void draw_particles(GlRenderer::State& s, RenderSystem& system);

void GlRenderer::draw_camera(RenderSystem& system, Camera& camera) {
  State& s = *state_;
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[s.current]);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  clear_for(camera);
  s.view.view = camera.view_matrix();
  s.view.viewProjection = camera.projection_matrix() * s.view.view;
  s.view.cameraPosition = camera.object().position();
  collect_lights(system, s.lights);
  collect_items(s, system);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  draw_items(s, system, s.opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_items(s, system, s.transparent);
  glDisable(GL_CULL_FACE);
  draw_particles(s, system);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// ------------------------------------------------------------ [materials]

// Sets the material's properties (or the shader's defaults); texture units
// follow the program's own assignment.
static void bind_material(GlRenderer::State& s, const GpuProgram& p, ShaderKind kind, const Material& material) {
  const ShaderSource& source = shader_source(kind);
  for (size_t i = 0; i < source.properties.size(); ++i) {
    const PropertySpec& spec = source.properties[i];
    GLint location = p.propertyLocations[i];
    if (spec.kind == PropertyKind::Float) {
      const float* value = material.find_float(spec.name);
      if (location >= 0) glUniform1f(location, value ? *value : spec.defaults[0]);
    } else if (spec.kind == PropertyKind::Color) {
      const Color* value = material.find_color(spec.name);
      Color c = value ? *value : Color(spec.defaults[0], spec.defaults[1], spec.defaults[2], spec.defaults[3]);
      if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
    } else {
      const TexturePtr* value = material.find_texture(spec.name);
      GLuint id = value && *value ? s.resources.texture(*value) : s.resources.builtin_texture(spec.defaultTexture);
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.textureUnits[i]));
      glBindTexture(GL_TEXTURE_2D, id);
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

// ----------------------------------------------------------- [mesh items]

static void collect_items(GlRenderer::State& s, RenderSystem& system) {
  s.opaque.clear();
  s.transparent.clear();
  for (Renderer* renderer : system.renderers()) {
    if (!renderer->active_and_enabled()) continue;
    MeshPtr mesh = renderer->mesh_to_draw();
    if (!mesh || mesh->vertex_count() == 0 || mesh->index_count() == 0) continue;
    const GpuMesh& gpu = s.resources.mesh(mesh);
    glm::mat4 model = renderer->object().local_to_world();
    float depth = -(s.view.view * model[3]).z;
    for (size_t m = 0; m < gpu.subMeshes.size(); ++m) {
      if (gpu.subMeshes[m].count == 0) continue;
      const Material* material = renderer->material_for_sub_mesh(m).get();
      if (material->shader().image_pass()) continue;
      auto& list = material->transparent() ? s.transparent : s.opaque;
      list.push_back({&gpu, gpu.subMeshes[m].first, gpu.subMeshes[m].count, material, model, depth,
                      static_cast<uint32_t>(list.size())});
    }
  }
  std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->shader().kind() != b.material->shader().kind())
      return a.material->shader().kind() < b.material->shader().kind();
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.order < b.order;
  });
  std::sort(s.transparent.begin(), s.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.viewDepth != b.viewDepth ? a.viewDepth > b.viewDepth : a.order < b.order;
  });
}

static void draw_items(GlRenderer::State& s, RenderSystem& system, const std::vector<DrawItem>& items) {
  const GpuProgram* program = nullptr;
  const Material* material = nullptr;
  for (const DrawItem& item : items) {
    ShaderKind kind = item.material->shader().kind();
    if (kind == ShaderKind::Particles) kind = ShaderKind::Unlit;  // a particle material on a mesh
    const GpuProgram& p = s.resources.program(kind);
    if (&p != program) {
      program = &p;
      material = nullptr;
      glUseProgram(p.id);
      set_view_uniforms(p, s.view, system.settings(), s.lights);
    }
    if (item.material != material) {
      material = item.material;
      bind_material(s, p, kind, *material);
    }
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    // A mirrored object turns its triangles round; keep its outside visible.
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CW : GL_CCW);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(item.first) * sizeof(uint32_t)));
    s.stats.drawCalls++;
  }
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

// ------------------------------------------------------------ [particles]

// Makes sure the index buffer holds two triangles for each of `quads` quads.
static void reserve_quads(GlRenderer::State& s, size_t quads) {
  if (quads <= s.particleQuadCapacity) return;
  size_t capacity = std::max<size_t>(quads, s.particleQuadCapacity * 2);
  s.quadIndexScratch.resize(capacity * 6);
  for (size_t q = 0; q < capacity; ++q) {
    uint32_t v = static_cast<uint32_t>(q * 4);
    uint32_t* i = &s.quadIndexScratch[q * 6];
    i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v, i[4] = v + 2, i[5] = v + 3;
  }
  glBindVertexArray(s.particleVao);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.quadIndexScratch.size() * sizeof(uint32_t)),
               s.quadIndexScratch.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  s.particleQuadCapacity = capacity;
}

static void fill_particle_quads(GlRenderer::State& s, const ParticleSystem& system) {
  glm::vec3 right(s.view.view[0][0], s.view.view[1][0], s.view.view[2][0]);
  glm::vec3 up(s.view.view[0][1], s.view.view[1][1], s.view.view[2][1]);
  s.particleScratch.clear();
  for (const Particle& p : system.particles()) {
    Color c = system.color_at(p);
    glm::vec4 color(c.r, c.g, c.b, c.a);
    glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    s.particleScratch.push_back({p.position - r - u, {0, 0}, color});
    s.particleScratch.push_back({p.position + r - u, {1, 0}, color});
    s.particleScratch.push_back({p.position + r + u, {1, 1}, color});
    s.particleScratch.push_back({p.position - r + u, {0, 1}, color});
  }
}

static void draw_particles(GlRenderer::State& s, RenderSystem& system) {
  s.emitters.clear();
  for (ParticleSystem* ps : system.particle_systems())
    if (ps->active_and_enabled() && !ps->particles().empty())
      s.emitters.emplace_back(-(s.view.view * glm::vec4(ps->object().position(), 1.0f)).z, ps);
  if (s.emitters.empty()) return;
  // Far first; the address breaks ties so the order is the same every frame.
  std::sort(s.emitters.begin(), s.emitters.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  const GpuProgram& p = s.resources.program(ShaderKind::Particles);
  glUseProgram(p.id);
  set_view_uniforms(p, s.view, system.settings(), s.lights);
  MaterialPtr fallback = system.assets().find_material("Default-Particle");
  for (const auto& [depth, ps] : s.emitters) {
    const Material& material = ps->material ? *ps->material : *fallback;
    fill_particle_quads(s, *ps);
    reserve_quads(s, ps->particles().size());
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVertices);
    GLsizeiptr bytes = static_cast<GLsizeiptr>(s.particleScratch.size() * sizeof(ParticleVertex));
    if (s.particleScratch.size() > s.particleVertexCapacity) {
      s.particleVertexCapacity = s.particleScratch.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.particleVertexCapacity * sizeof(ParticleVertex)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, s.particleScratch.data());
    bind_material(s, p, ShaderKind::Particles, material);
    bool additive = material.get_float("_Additive") > 0.5f;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ps->particles().size() * 6), GL_UNSIGNED_INT, nullptr);
    s.stats.drawCalls++;
    s.stats.particles += static_cast<int>(ps->particles().size());
  }
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// --------------------------------------------------------- [image passes]

void GlRenderer::image_pass(RenderSystem& system, const Material& material) {
  State& s = *state_;
  int target = 1 - s.current;
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[target]);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  ShaderKind kind = material.shader().kind();
  const GpuProgram& p = s.resources.program(kind);
  glUseProgram(p.id);
  bind_material(s, p, kind, material);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.colorTextures[s.current]);
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  s.stats.drawCalls++;
  s.current = target;
  glEnable(GL_DEPTH_TEST);
}

}  // namespace mb
