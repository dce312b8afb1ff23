#include "platform/render/gl/gl_renderer.h"

#include <algorithm>
#include <unordered_map>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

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

constexpr size_t kWholeMesh = SIZE_MAX;  // DrawItem::subMesh of a caster drawing every part

struct DrawItem {
  const GpuMesh* mesh;
  const Mesh* source;  // the CPU mesh and the sub-mesh drawn
  size_t subMesh;
  GLsizei first, count;
  const Material* material;
  glm::mat4 model;
  glm::vec4 sphere;  // world centre and radius round the whole mesh
  float viewDepth;   // larger is farther
  uint32_t order;   // collection order, to keep sorting stable without a buffer
  bool mirrored;    // a negative scale turns the triangles round
  const Renderer* renderer;  // the first one drawn by the item
};

// The opaque items of one material with different meshes, merged into one
// world-space mesh (a batch built on the CPU). It is rebuilt only when an
// item moves, changes or comes and goes, so still scenery costs nothing.
struct MergedGroup {
  // What a merged mesh was built from. Comparing the stored parts with the current ones decides
  // whether it must be rebuilt, so anything that affects the merged vertices has to be a member
  // here.
  struct Part {
    const Mesh* mesh;
    uint64_t version;
    size_t subMesh;
    glm::mat4 model;
    bool operator==(const Part&) const = default;
  };
  std::vector<Part> parts;
  // The same Mesh object is refilled on each rebuild.
  MeshPtr mesh = std::make_shared<Mesh>("Merged");
  // Frame of the last use; merge_material_runs drops groups that have gone unused.
  uint64_t lastFrame = 0;
};

// Consecutive items with the same mesh range, material and winding: one
// instanced draw call.
struct Batch {
  // An index into the list that was given to make_batches, so draw_batches needs that same list.
  size_t firstItem, itemCount;
  size_t firstInstance;  // in the frame's instance buffer
};

// The shadow map's side and the samples per pixel at each quality.
constexpr int kShadowMapSize[] = {1024, 2048};
constexpr int kMsaaSamples[] = {1, 4};
// The scene is drawn in at most this many pixels: a phone's dense screen
// gets a smaller image, scaled up as it is copied out (the overlays are drawn
// after, at the screen's own size). A 540 x 960 screen is drawn as it is.
constexpr double kMaxScenePixels = 800000;
constexpr float kShadowDistance = 45.0f;  // metres of the view that get shadows
constexpr float kShadowReach = 60.0f;
constexpr size_t kParticleRoom = 4096;
// A mesh with a low-detail version draws it once its bounding sphere spans
// less than this share of the screen's height (the difference is then a
// matter of a pixel or two).
constexpr float kLowDetailShare = 0.06f;
constexpr float kLowDetailCasterShare = 1e9f;  // quads the particle buffers hold from the start  // casters up to this far towards the sun still count

// Lights packed from index 0 in the layout of the shader's arrays. Entries past the counts stay
// zero.
struct LightSet {
  int directionalCount = 0, pointCount = 0;
  glm::vec3 directionalDirection[kMaxDirectionalLights];
  glm::vec3 directionalColor[kMaxDirectionalLights];
  glm::vec3 pointPosition[kMaxPointLights];
  glm::vec3 pointColor[kMaxPointLights];
  float pointRange[kMaxPointLights];
};

// The attribute pointers in the GlRenderer constructor follow this layout, so a change here needs
// one there.
struct ParticleVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct ViewState {
  glm::mat4 view{1.0f}, viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::mat4 shadowMatrix{1.0f};  // world to the shadow map's clip space
  float shadowDepth = 0.0f;      // the shadow map's depth along the light
  bool shadowOn = false;
  int shadowSize = 1;
  float focal = 1.0f;  // the projection's y scale: a height h at depth d spans h * focal / d / 2 of the screen
};

// The six planes of a clip-space volume, pointing in (a sphere is inside
// when its signed distance to all six is more than minus its radius).
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 row[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = row[3] + row[i];
      planes[2 * i + 1] = row[3] - row[i];
    }
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool sees(const glm::vec4& sphere) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
  }
  // Whether the sphere swept `length` along `direction` touches the volume.
  bool reaches(const glm::vec4& sphere, glm::vec3 direction, float length) const {
    for (const glm::vec4& p : planes) {
      const float start = glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w;
      if (std::max(start, start + glm::dot(glm::vec3(p), direction) * length) < -sphere.w) return false;
    }
    return true;
  }
};

glm::vec4 world_sphere(const GpuMesh& gpu, const glm::mat4& model) {
  const float scale = std::sqrt(std::max({glm::dot(model[0], model[0]), glm::dot(model[1], model[1]),
                                          glm::dot(model[2], model[2])}));
  return glm::vec4(glm::vec3(model * glm::vec4(gpu.center, 1.0f)), gpu.radius * scale);
}

}  // namespace

struct GlRenderer::State {
  GlResources resources;
  GlOverlay overlay;
  glm::ivec2 outputSize{1, 1};
  glm::ivec2 targetSize{0, 0};
  GLuint framebuffers[2] = {0, 0};  // the second is made for the first image pass
  GLuint colorTextures[2] = {0, 0};
  RenderQuality quality = RenderQuality::High;
  int maxSamples = 1;
  int current = 0;  // the target holding the image so far
  // Cameras draw into a multisampled image, resolved into the current target
  // before an image pass and at the end of the frame.
  GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
  int samples = 0;  // of the multisampled image as made
  int shadowSize = 0;  // of the shadow map as made
  bool msaaLatest = false;  // the multisampled image is newer than colorTextures[current]
  GLuint shadowFramebuffer = 0, shadowTexture = 0;
  std::vector<glm::mat4> instances;
  size_t instanceCursor = 0;  // the frame's instances so far (all passes share the buffer)
  std::unordered_map<const void*, MergedGroup> merged;  // by material; the shadow casters by &casters
  std::vector<DrawItem> mergeScratch;
  std::vector<Batch> batches;
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVertices = 0, particleIndices = 0;
  size_t particleVertexCapacity = 0, particleQuadCapacity = 0;
  std::vector<ParticleVertex> particleScratch;
  std::vector<uint32_t> quadIndexScratch;
  std::vector<DrawItem> candidates;  // every shadow caster, seen or not
  std::vector<const GameObject*> covered;  // what covers hide from this camera
  std::vector<DrawItem> opaque, transparent, casters, shadowSingles;
  std::vector<std::pair<float, ParticleSystem*>> emitters;
  LightSet lights;
  ViewState view;
  GlFrameStats stats;
  uint64_t frames = 0;
};

// --------------------------------------------------- [frame and targets]

// A depth texture compared in the shader (sampler2DShadow), bilinear so the
// 3x3 kernel gives soft edges.
static void make_shadow_map(GlRenderer::State& s) {
  const int size = kShadowMapSize[static_cast<int>(s.quality)];
  if (s.shadowTexture && s.shadowSize == size) return;
  glDeleteFramebuffers(1, &s.shadowFramebuffer);
  glDeleteTextures(1, &s.shadowTexture);
  s.shadowSize = size;
  glGenTextures(1, &s.shadowTexture);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &s.shadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

static void reserve_particles(GlRenderer::State& s, size_t quads);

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
  glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
  reserve_particles(s, kParticleRoom);
  s.covered.reserve(16);  // no allocation when a scenario's covers come on
  glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
  State& s = *state_;
  glDeleteFramebuffers(2, s.framebuffers);
  glDeleteTextures(2, s.colorTextures);
  glDeleteFramebuffers(1, &s.msaaFramebuffer);
  glDeleteRenderbuffers(1, &s.msaaColor);
  glDeleteRenderbuffers(1, &s.msaaDepth);
  glDeleteFramebuffers(1, &s.shadowFramebuffer);
  glDeleteTextures(1, &s.shadowTexture);
  glDeleteVertexArrays(1, &s.emptyVao);
  glDeleteVertexArrays(1, &s.particleVao);
  glDeleteBuffers(1, &s.particleVertices);
  glDeleteBuffers(1, &s.particleIndices);
}

// Takes effect at the next begin_frame. The lower limit of one pixel keeps a minimised window from
// asking for empty textures.
void GlRenderer::set_output_size(glm::ivec2 pixels) { state_->outputSize = glm::max(pixels, glm::ivec2(1)); }

void GlRenderer::set_quality(RenderQuality quality) { state_->quality = quality; }

RenderQuality GlRenderer::quality() const { return state_->quality; }

const GlFrameStats& GlRenderer::stats() const { return state_->stats; }

static glm::ivec2 scene_size(glm::ivec2 output) {
  const double pixels = double(output.x) * double(output.y);
  if (pixels <= kMaxScenePixels) return output;
  return glm::max(glm::ivec2(glm::vec2(output) * float(std::sqrt(kMaxScenePixels / pixels))), glm::ivec2(1));
}

static void make_color_target(GlRenderer::State& s, int i) {
  glGenFramebuffers(1, &s.framebuffers[i]);
  glGenTextures(1, &s.colorTextures[i]);
  glBindTexture(GL_TEXTURE_2D, s.colorTextures[i]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.targetSize.x, s.targetSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[i]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colorTextures[i], 0);
}

// The multisampled image the cameras draw into and the target it resolves
// into (no depth: image passes and the copy out need none), for the output
// size and the quality; the shadow map for the quality.
static void make_targets(GlRenderer::State& s) {
  make_shadow_map(s);
  const glm::ivec2 size = scene_size(s.outputSize);
  const int samples = std::clamp(s.maxSamples, 1, kMsaaSamples[static_cast<int>(s.quality)]);
  if (s.targetSize == size && s.samples == samples && s.framebuffers[0]) return;
  glDeleteFramebuffers(2, s.framebuffers);
  glDeleteTextures(2, s.colorTextures);
  s.framebuffers[1] = s.colorTextures[1] = 0;
  s.targetSize = size;
  s.samples = samples;
  make_color_target(s, 0);
  glDeleteFramebuffers(1, &s.msaaFramebuffer);
  glDeleteRenderbuffers(1, &s.msaaColor);
  glDeleteRenderbuffers(1, &s.msaaDepth);
  glGenRenderbuffers(1, &s.msaaColor);
  glBindRenderbuffer(GL_RENDERBUFFER, s.msaaColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.samples, GL_RGBA8, s.targetSize.x, s.targetSize.y);
  glGenRenderbuffers(1, &s.msaaDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.msaaDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.samples, GL_DEPTH24_STENCIL8, s.targetSize.x, s.targetSize.y);
  glGenFramebuffers(1, &s.msaaFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.msaaColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.msaaDepth);
}

// Resolves the multisampled image into the current target.
static void resolve(GlRenderer::State& s) {
  // After an image pass the current target is already the newest image, and a resolve would
  // overwrite it with the older multisampled one.
  if (!s.msaaLatest) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.framebuffers[s.current]);
  // A multisampled source allows no scaling, so both rectangles are the same. Scaling to the
  // output is left to end_frame.
  glBlitFramebuffer(0, 0, s.targetSize.x, s.targetSize.y, 0, 0, s.targetSize.x, s.targetSize.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  s.msaaLatest = false;
}

// Brings the current target (after an image pass) back into the
// multisampled image, so a later camera draws on top of it.
// One triangle over the whole target, sampling the current colour texture
// (the bound program decides what it does with it).
static void draw_full_screen(GlRenderer::State& s) {
  // The colour texture goes to unit 0 after the caller has bound its material, so it is what the
  // program finds there.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.colorTextures[s.current]);
  glBindVertexArray(s.emptyVao);
  // Three vertices with no attributes: the vertex shader has to make the positions from the vertex
  // number. Core profile still wants a vertex array bound, hence the empty one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  s.stats.drawCalls++;
}

// Makes the multisampled image the draw target again and, if an image pass has run since, first
// copies that pass's result into it. Later cameras then draw over the processed picture.
static void restore_msaa(GlRenderer::State& s) {
  // Bound before the early return, because the shadow map pass leaves its own framebuffer and
  // viewport set.
  glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  if (s.msaaLatest) return;
  const GpuProgram& p = s.resources.program(ShaderKind::ImageCopy);
  // With the depth test off no depth is written either, so the depth of earlier cameras survives
  // the copy.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(p.id);
  // Uniform values stay with a program, so an image pass that used the same program could have
  // left another value here. All ones is set by hand, as there is no Material to bind.
  if (!p.propertyLocations.empty() && p.propertyLocations[0] >= 0) glUniform4f(p.propertyLocations[0], 1, 1, 1, 1);
  draw_full_screen(s);
  s.msaaLatest = true;
}

void GlRenderer::begin_frame(RenderSystem& system) {
  State& s = *state_;
  s.stats = {};
  s.resources.counters().begin_frame();
  s.resources.counters().enter(GlPass::Main);
  s.instanceCursor = 0;
  make_targets(s);
  s.current = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  s.msaaLatest = true;
}

void GlRenderer::end_frame(RenderSystem& system) {
  State& s = *state_;
  s.resources.counters().enter(GlPass::Post);
  resolve(s);
  system.set_draw_stats(s.stats.drawCalls, s.stats.triangles);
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
  // Draws into the framebuffer that is bound. After end_frame that is the default one, so the
  // overlay lands over the finished picture at window resolution.
  state_->overlay.draw(state_->resources, vertices, batches, windowSize);
}

void GlRenderer::set_counting(bool on) { state_->resources.counters().set_counting(on); }

void GlRenderer::set_per_draw(bool on) { state_->resources.counters().set_per_draw(on); }

const std::vector<GlDrawCount>& GlRenderer::draws() const { return state_->resources.counters().draws(); }

// The render targets, the shadow map and the renderer's own buffers, beside
// what the resources hold.
static uint64_t resident_bytes(const GlRenderer::State& s) {
  const uint64_t pixels = static_cast<uint64_t>(s.targetSize.x) * static_cast<uint64_t>(s.targetSize.y);
  uint64_t bytes = s.resources.resident_bytes() + s.overlay.buffer_bytes();
  bytes += pixels * 4 * (s.framebuffers[1] ? 2 : 1);              // the resolve targets
  bytes += pixels * static_cast<uint64_t>(s.samples) * (4 + 4);  // multisampled colour and depth
  bytes += static_cast<uint64_t>(s.shadowSize) * static_cast<uint64_t>(s.shadowSize) * 4;
  bytes += s.particleVertexCapacity * sizeof(ParticleVertex) + s.particleQuadCapacity * 6 * sizeof(uint32_t);
  return bytes;
}

const GpuCounts& GlRenderer::counts() {
  GlCounters& counters = state_->resources.counters();
  return counters.finish(resident_bytes(*state_));
}

// --------------------------------------------------------------- [camera]

static glm::vec3 srgb_to_linear(glm::vec3 c) {
  // Values outside 0..1 are cut off here, so brightness above 1 has to come from a light's
  // intensity.
  c = glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f));
  // Both branches are computed and step picks one per channel: below 0.04045 the linear part, from
  // there on the power curve. For example, 0.5 becomes about 0.214.
  return glm::mix(c / 12.92f, glm::pow((c + 0.055f) / 1.055f, glm::vec3(2.4f)), glm::step(glm::vec3(0.04045f), c));
}

// Light colours are authored in sRGB like everything else; the shader lights in linear.
static void collect_lights(RenderSystem& system, LightSet& set) {
  set = {};
  for (Light* light : system.lights()) {
    if (!light->active_and_enabled()) continue;
    // A negative intensity counts as zero, so a light cannot take light away.
    glm::vec3 radiance = srgb_to_linear(glm::vec3(light->color.r, light->color.g, light->color.b)) *
                         std::max(light->intensity, 0.0f);
    // Lights are taken in the system's order and those past the limit are skipped. The first
    // directional one is also the one that casts shadows, in fit_shadow.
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
  // Transparent drawing turns depth writes off, and a depth clear would then do nothing.
  glDepthMask(GL_TRUE);
  if (camera.clearFlags == CameraClear::SolidColor) {
    const Color& c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClear::Depth) {
    // Keeps the colours already in the image, so this camera draws over them without being hidden
    // by their depth. With Nothing, both colour and depth stay.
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
  // Hemisphere ambient from the scene's ambient colour: a brighter, cooler
  // sky above and a darker, warmer ground below.
  glm::vec3 ambient = srgb_to_linear(glm::vec3(settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b));
  glm::vec3 sky = ambient * glm::vec3(1.05f, 1.1f, 1.25f), ground = ambient * glm::vec3(0.75f, 0.65f, 0.55f);
  glUniform3fv(p.skyColor, 1, glm::value_ptr(sky));
  glUniform3fv(p.groundColor, 1, glm::value_ptr(ground));
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(view.shadowMatrix));
  glUniform1i(p.shadowOn, view.shadowOn ? 1 : 0);
  glUniform2f(p.shadowTexel, 1.0f / view.shadowSize, 1.0f / view.shadowSize);
  glUniform1i(p.directionalCount, lights.directionalCount);
  glUniform3fv(p.directionalDirection, kMaxDirectionalLights, glm::value_ptr(lights.directionalDirection[0]));
  glUniform3fv(p.directionalColor, kMaxDirectionalLights, glm::value_ptr(lights.directionalColor[0]));
  glUniform1i(p.pointCount, lights.pointCount);
  glUniform3fv(p.pointPosition, kMaxPointLights, glm::value_ptr(lights.pointPosition[0]));
  glUniform3fv(p.pointColor, kMaxPointLights, glm::value_ptr(lights.pointColor[0]));
  glUniform1fv(p.pointRange, kMaxPointLights, lights.pointRange);
}

static void collect_items(GlRenderer::State& s, RenderSystem& system);
static void merge_material_runs(GlRenderer::State& s);
static DrawItem merge_items(GlRenderer::State& s, const void* key, const DrawItem* first, const DrawItem* last);
static void make_batches(GlRenderer::State& s, const std::vector<DrawItem>& items, bool merge);
static void draw_batches(GlRenderer::State& s, RenderSystem& system, const std::vector<DrawItem>& items);
static void draw_shadow_map(GlRenderer::State& s, const Camera& camera);
static void draw_particles(GlRenderer::State& s, RenderSystem& system);

void GlRenderer::draw_camera(RenderSystem& system, Camera& camera) {
  State& s = *state_;
  s.view.view = camera.view_matrix();
  const glm::mat4 projection = camera.projection_matrix();
  s.view.viewProjection = projection * s.view.view;
  s.view.focal = projection[1][1];
  s.view.cameraPosition = camera.object().position();
  collect_lights(system, s.lights);
  collect_items(s, system);
  draw_shadow_map(s, camera);
  s.resources.counters().enter(GlPass::Main);
  if (camera.clearFlags == CameraClear::SolidColor) s.msaaLatest = true;  // cleared anyway
  restore_msaa(s);
  clear_for(camera);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glActiveTexture(GL_TEXTURE0);
  make_batches(s, s.opaque, true);
  draw_batches(s, system, s.opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  make_batches(s, s.transparent, false);  // back to front, one by one
  draw_batches(s, system, s.transparent);
  glDisable(GL_CULL_FACE);
  draw_particles(s, system);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// ---------------------------------------------------------------- [shadow]

// The sun (the first directional light) casts shadows on the part of the
// view within kShadowDistance. The map covers that slice's bounding sphere,
// whose size does not change as the camera turns, and its centre moves in
// whole shadow-map texels, so shadow edges do not crawl as the camera moves.
static bool fit_shadow(GlRenderer::State& s, const Camera& camera, glm::mat4& lightViewProjection) {
  if (s.lights.directionalCount == 0) return false;
  glm::vec3 dir = glm::normalize(s.lights.directionalDirection[0]);
  float nearPlane = camera.nearClipPlane, farPlane = std::min(camera.farClipPlane, kShadowDistance);
  glm::mat4 slice = camera.projection_matrix(nearPlane, farPlane);
  glm::mat4 toWorld = glm::inverse(slice * s.view.view);
  glm::vec3 corners[8];
  glm::vec3 center(0.0f);
  for (int i = 0; i < 8; ++i) {
    glm::vec4 c = toWorld * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    corners[i] = glm::vec3(c) / c.w;
    center += corners[i] / 8.0f;
  }
  float radius = 0.0f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  radius = std::ceil(radius * 2.0f) / 2.0f;
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
  glm::vec3 c = glm::vec3(lightView * glm::vec4(center, 1.0f));
  float texel = 2.0f * radius / s.shadowSize;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float reach = kShadowReach;
  glm::mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - reach,
                                    -c.z + radius);
  lightViewProjection = projection * lightView;
  s.view.shadowDepth = 2.0f * radius + reach;
  return true;
}

// One draw call for a batch: its instances share the first item's mesh range.
static void draw_instanced(GlRenderer::State& s, const DrawItem& item, const Batch& batch) {
  s.resources.point_instances(item.mesh->vao, batch.firstInstance);
  GlCounters& counters = s.resources.counters();
  if (counters.per_draw())
    counters.begin_draw(item.renderer->object().path() + " | " + item.source->name() + " | " +
                            (item.material ? item.material->name() : "shadow"),
                        static_cast<int>(batch.itemCount));
  glDrawElementsInstanced(GL_TRIANGLES, item.count, GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(item.first) * sizeof(uint32_t)),
                          static_cast<GLsizei>(batch.itemCount));
  counters.end_draw();
  s.stats.drawCalls++;
  s.stats.triangles += static_cast<int>(batch.itemCount) * item.count / 3;
}

static void draw_shadow_map(GlRenderer::State& s, const Camera& camera) {
  glm::mat4 lightViewProjection;
  s.view.shadowOn = fit_shadow(s, camera, lightViewProjection);
  s.view.shadowSize = s.shadowSize;
  if (!s.view.shadowOn) return;
  s.resources.counters().enter(GlPass::Shadow);
  s.view.shadowMatrix = lightViewProjection;
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
  glViewport(0, 0, s.shadowSize, s.shadowSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin and open parts cast shadows too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(s.resources.depth_program());
  glUniformMatrix4fv(s.resources.depth_view_projection(), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  // Casters need no material: one draw per mesh range (unlit things, like
  // the sky and glows, cast none), and only those inside the map's volume
  // whose shadow can fall inside the view (swept along the light through the
  // whole depth of the map, as a low sun's long shadows go; what lies past
  // the shadow distance but inside the map's square receives shadows too).
  s.casters.clear();
  const Frustum volume(lightViewProjection), seen(s.view.viewProjection);
  const glm::vec3 dir = glm::normalize(s.lights.directionalDirection[0]);
  for (const DrawItem& item : s.candidates)
    if (volume.sees(item.sphere) && seen.reaches(item.sphere, dir, s.view.shadowDepth)) s.casters.push_back(item);
  std::sort(s.casters.begin(), s.casters.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.first != b.first ? a.first < b.first : a.order < b.order;
  });
  for (DrawItem& item : s.casters) item.material = nullptr, item.mirrored = false;
  // Meshes drawn more than once stay instanced; the rest go in one merged mesh.
  s.mergeScratch.clear();
  std::vector<DrawItem>& singles = s.shadowSingles;
  singles.clear();
  for (size_t a = 0, b; a < s.casters.size(); a = b) {
    for (b = a + 1; b < s.casters.size() && s.casters[b].mesh == s.casters[a].mesh && s.casters[b].first == s.casters[a].first;) ++b;
    auto& into = b - a > 1 ? s.mergeScratch : singles;
    into.insert(into.end(), s.casters.begin() + static_cast<long>(a), s.casters.begin() + static_cast<long>(b));
  }
  if (singles.size() > 1 && !s.resources.counters().per_draw()) s.mergeScratch.push_back(merge_items(s, &s.casters, singles.data(), singles.data() + singles.size()));
  else s.mergeScratch.insert(s.mergeScratch.end(), singles.begin(), singles.end());
  s.casters.swap(s.mergeScratch);
  make_batches(s, s.casters, true);
  for (const Batch& batch : s.batches) {
    const DrawItem& item = s.casters[batch.firstItem];
    draw_instanced(s, item, batch);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

// ------------------------------------------------------------ [materials]

// Sets the material's properties (or the shader's defaults); texture units
// follow the program's own assignment.
static void bind_material(GlRenderer::State& s, const GpuProgram& p, ShaderKind kind, const Material& material) {
  const ShaderSource& source = shader_source(kind);
  for (size_t i = 0; i < source.properties.size(); ++i) {
    const PropertyDecl& prop = source.properties[i];
    GLint location = p.propertyLocations[i];
    if (prop.kind == PropertyKind::Float) {
      const float* value = material.find_float(prop.name);
      if (location >= 0) glUniform1f(location, value ? *value : prop.defaults[0]);
    } else if (prop.kind == PropertyKind::Color) {
      const Color* value = material.find_color(prop.name);
      Color c = value ? *value : Color(prop.defaults[0], prop.defaults[1], prop.defaults[2], prop.defaults[3]);
      if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
    } else {
      // The unit first: a texture uploaded on first use is bound to the
      // active unit, which must not be one bound for this draw already.
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.textureUnits[i]));
      const TexturePtr* value = material.find_texture(prop.name);
      GLuint id = value && *value ? s.resources.texture(*value) : s.resources.builtin_texture(prop.defaultTexture);
      glBindTexture(GL_TEXTURE_2D, id);
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

// ----------------------------------------------------------- [mesh items]

// The objects whose renderers a cover hides from the camera at `eye` (see
// Renderer::covers).
static void collect_covered(GlRenderer::State& s, RenderSystem& system, glm::vec3 eye) {
  s.covered.clear();
  for (Renderer* renderer : system.renderers()) {
    if (renderer->covers.empty() || !renderer->active_and_enabled()) continue;
    const GameObject* from = renderer->coversFrom.get();
    if (!from || glm::distance(from->position(), eye) > renderer->coversWithin) continue;
    for (const ObjectRef& ref : renderer->covers)
      if (const GameObject* object = ref.get()) s.covered.push_back(object);
  }
}

static bool is_covered(const GlRenderer::State& s, const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (std::find(s.covered.begin(), s.covered.end(), o) != s.covered.end()) return true;
  return false;
}

// What the camera cannot see, or a cover hides, is not drawn; the opaque
// items all stay candidates for the shadow map, which reaches beyond the
// view. A mesh
// whose every part is lit and opaque casts as one item (the map needs no
// materials), the parts of other meshes one by one.
static void collect_items(GlRenderer::State& s, RenderSystem& system) {
  s.candidates.clear();
  s.opaque.clear();
  s.transparent.clear();
  const Frustum view(s.view.viewProjection);
  collect_covered(s, system, s.view.cameraPosition);
  for (Renderer* renderer : system.renderers()) {
    if (!renderer->active_and_enabled()) continue;
    MeshPtr mesh = renderer->mesh_to_draw();
    if (!mesh || mesh->vertex_count() == 0 || mesh->index_count() == 0) continue;
    const GpuMesh& full = s.resources.mesh(mesh);
    glm::mat4 model = renderer->object().local_to_world();
    const glm::vec4 sphere = world_sphere(full, model);
    const bool seen = view.sees(sphere) && (s.covered.empty() || !is_covered(s, renderer->object()));
    float depth = -(s.view.view * model[3]).z;
    bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    // The low-detail mesh is drawn when the object is small on screen, and
    // casts its shadow unless the object is big there (where the simpler
    // silhouette would shadow the object's own edges).
    const MeshPtr low = mesh->low_detail();
    const GpuMesh* lowGpu = low ? &s.resources.mesh(low) : nullptr;
    const float share = sphere.w * s.view.focal / std::max(depth, 0.01f);  // of the screen's height
    const bool far = lowGpu && share < kLowDetailShare;
    const bool lowCaster = lowGpu && share < kLowDetailCasterShare;
    const GpuMesh& gpu = far ? *lowGpu : full;
    const GpuMesh& casterGpu = lowCaster ? *lowGpu : full;
    const Mesh* casterSource = lowCaster ? low.get() : mesh.get();
    const size_t firstCaster = s.candidates.size();
    bool wholeCaster = true;
    for (size_t m = 0; m < full.subMeshes.size(); ++m) {
      if (full.subMeshes[m].count == 0) continue;
      const Material* material = renderer->material_for_sub_mesh(m).get();
      if (material->shader().image_pass()) continue;
      const bool transparent = material->transparent();
      const bool casts = !transparent && material->shader().kind() == ShaderKind::Standard;
      wholeCaster = wholeCaster && casts;
      if (casts && casterGpu.subMeshes[m].count > 0)
        s.candidates.push_back({&casterGpu, casterSource, m, casterGpu.subMeshes[m].first, casterGpu.subMeshes[m].count,
                                material, model, sphere, depth, static_cast<uint32_t>(s.candidates.size()), mirrored,
                                renderer});
      if (!seen || gpu.subMeshes[m].count == 0) continue;
      auto& list = transparent ? s.transparent : s.opaque;
      list.push_back({&gpu, far ? low.get() : mesh.get(), m, gpu.subMeshes[m].first, gpu.subMeshes[m].count, material,
                      model, sphere, depth, static_cast<uint32_t>(list.size()), mirrored, renderer});
    }
    if (wholeCaster && s.candidates.size() - firstCaster > 1) {
      DrawItem whole = s.candidates[firstCaster];
      const GpuMesh::Range& last = casterGpu.subMeshes.back();
      whole.first = casterGpu.subMeshes.front().first;
      whole.count = last.first + last.count - whole.first;
      whole.subMesh = kWholeMesh;
      s.candidates.resize(firstCaster);
      s.candidates.push_back(whole);
    }
  }
  std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->shader().kind() != b.material->shader().kind())
      return a.material->shader().kind() < b.material->shader().kind();
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.first != b.first) return a.first < b.first;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.order < b.order;
  });
  std::sort(s.transparent.begin(), s.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.viewDepth != b.viewDepth ? a.viewDepth > b.viewDepth : a.order < b.order;
  });
  merge_material_runs(s);
}

// Each part brings only the vertices its triangles use (a part is one
// sub-mesh, or every one of a whole-mesh caster).
static void fill_merged_mesh(MergedGroup& group) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;
  std::vector<uint32_t> remap;
  constexpr uint32_t kUnused = UINT32_MAX;
  for (const MergedGroup::Part& part : group.parts) {
    const Mesh& mesh = *part.mesh;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.model)));
    const bool colored = mesh.colors().size() == mesh.vertex_count();
    remap.assign(mesh.vertex_count(), kUnused);
    auto vertex = [&](uint32_t v) {
      if (remap[v] == kUnused) {
        remap[v] = static_cast<uint32_t>(positions.size());
        positions.push_back(glm::vec3(part.model * glm::vec4(mesh.vertices()[v], 1.0f)));
        normals.push_back(glm::normalize(normalMatrix * mesh.normals()[v]));
        uvs.push_back(mesh.uvs()[v]);
        colors.push_back(colored ? mesh.colors()[v] : glm::vec4(1.0f));
      }
      return remap[v];
    };
    // A mirrored part turns its triangles round; swap two corners back.
    const bool mirrored = glm::determinant(glm::mat3(part.model)) < 0.0f;
    const bool whole = part.subMesh == kWholeMesh;
    for (size_t m = whole ? 0 : part.subMesh; m < (whole ? mesh.sub_mesh_count() : part.subMesh + 1); ++m) {
      const auto& triangles = mesh.triangles(m);
      for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        indices.push_back(vertex(triangles[t]));
        indices.push_back(vertex(triangles[t + (mirrored ? 2 : 1)]));
        indices.push_back(vertex(triangles[t + (mirrored ? 1 : 2)]));
      }
    }
  }
  Mesh& out = *group.mesh;
  out.set_vertices(positions);
  out.set_normals(normals);
  out.set_uvs(uvs);
  out.set_colors(colors);
  out.set_triangles(indices, 0);
}

// One item that draws the merged mesh of [first, last), cached under `key`.
static DrawItem merge_items(GlRenderer::State& s, const void* key, const DrawItem* first, const DrawItem* last) {
  MergedGroup& group = s.merged[key];
  std::vector<MergedGroup::Part> parts;
  for (const DrawItem* item = first; item != last; ++item)
    parts.push_back({item->source, item->source->version(), item->subMesh, item->model});
  if (parts != group.parts) {
    group.parts = std::move(parts);
    fill_merged_mesh(group);
  }
  group.lastFrame = s.frames;
  const GpuMesh& gpu = s.resources.mesh(group.mesh, true);
  DrawItem item = *first;
  item.mesh = &gpu;
  item.source = group.mesh.get();
  item.subMesh = 0;
  item.first = gpu.subMeshes.empty() ? 0 : gpu.subMeshes[0].first;
  item.count = gpu.subMeshes.empty() ? 0 : gpu.subMeshes[0].count;
  item.model = glm::mat4(1.0f);
  item.mirrored = false;
  return item;
}

// Replaces each run of opaque items that share a material but not a mesh
// with one item drawing the run's merged mesh. Runs of one mesh range stay
// as they are: instancing draws them in one call already.
static void merge_material_runs(GlRenderer::State& s) {
  if (s.resources.counters().per_draw()) return;  // each object counted on its own
  s.mergeScratch.clear();
  for (size_t a = 0; a < s.opaque.size();) {
    size_t b = a + 1;
    bool oneMesh = true;
    while (b < s.opaque.size() && s.opaque[b].material == s.opaque[a].material) {
      oneMesh = oneMesh && s.opaque[b].mesh == s.opaque[a].mesh && s.opaque[b].first == s.opaque[a].first;
      ++b;
    }
    if (b - a == 1 || oneMesh) {
      s.mergeScratch.insert(s.mergeScratch.end(), s.opaque.begin() + static_cast<long>(a), s.opaque.begin() + static_cast<long>(b));
      a = b;
      continue;
    }
    s.mergeScratch.push_back(merge_items(s, s.opaque[a].material, &s.opaque[a], &s.opaque[0] + b));
    a = b;
    continue;
    a = b;
  }
  s.opaque.swap(s.mergeScratch);
  if (s.frames % 120 == 0)
    std::erase_if(s.merged, [&](const auto& entry) { return entry.second.lastFrame + 120 < s.frames; });
}

// Fills the instance buffer with the items' matrices and groups them into
// batches; `merge` joins neighbours that can share one draw call.
static void make_batches(GlRenderer::State& s, const std::vector<DrawItem>& items, bool merge) {
  merge = merge && !s.resources.counters().per_draw();
  s.batches.clear();
  s.instances.resize(items.size());
  const size_t base = s.instanceCursor;
  for (size_t i = 0; i < items.size(); ++i) {
    s.instances[i] = items[i].model;
    const DrawItem* last = s.batches.empty() ? nullptr : &items[s.batches.back().firstItem];
    if (merge && last && last->mesh == items[i].mesh && last->first == items[i].first &&
        last->material == items[i].material && last->mirrored == items[i].mirrored)
      s.batches.back().itemCount++;
    else
      s.batches.push_back({i, 1, base + i});
  }
  // Each list of the frame writes its own part of the buffer: no draw's
  // matrices are overwritten before the GPU has read them.
  s.resources.fill_instances(base, s.instances.data(), s.instances.size());
  s.instanceCursor += s.instances.size();
}

// Draws the current batches in order and skips program and material changes that would repeat.
// `items` must be the list they were made from.
static void draw_batches(GlRenderer::State& s, RenderSystem& system, const std::vector<DrawItem>& items) {
  const GpuProgram* program = nullptr;
  const Material* material = nullptr;
  for (const Batch& batch : s.batches) {
    const DrawItem& item = items[batch.firstItem];
    ShaderKind kind = item.material->shader().kind();
    if (kind == ShaderKind::Particles) kind = ShaderKind::Unlit;  // a particle material on a mesh
    const GpuProgram& p = s.resources.program(kind);
    if (&p != program) {
      program = &p;
      // Uniforms belong to a program, so the new one needs its material set even if the item's
      // material was the last one bound.
      material = nullptr;
      glUseProgram(p.id);
      set_view_uniforms(p, s.view, system.settings(), s.lights);
    }
    if (item.material != material) {
      material = item.material;
      bind_material(s, p, kind, *material);
    }
    // Culling is on for meshes, so a mirrored item needs the opposite front side or its visible
    // faces would vanish.
    glFrontFace(item.mirrored ? GL_CW : GL_CCW);
    draw_instanced(s, item, batch);
  }
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

// ------------------------------------------------------------ [particles]

// Makes sure the buffers hold `quads` quads: four vertices and two
// triangles each (the particle VAO's buffers bound).
static void reserve_particles(GlRenderer::State& s, size_t quads) {
  glBindVertexArray(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVertices);
  if (quads * 4 > s.particleVertexCapacity) {
    s.particleVertexCapacity = std::max(quads * 4, s.particleVertexCapacity * 2);
    s.resources.counters().buffer_data(GL_ARRAY_BUFFER, s.particleVertexCapacity * sizeof(ParticleVertex), nullptr,
                                       GL_STREAM_DRAW);
  }
  if (quads <= s.particleQuadCapacity) return;
  size_t capacity = std::max<size_t>(quads, s.particleQuadCapacity * 2);
  s.quadIndexScratch.resize(capacity * 6);
  for (size_t q = 0; q < capacity; ++q) {
    uint32_t v = static_cast<uint32_t>(q * 4);
    uint32_t* i = &s.quadIndexScratch[q * 6];
    i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v, i[4] = v + 2, i[5] = v + 3;
  }
  s.resources.counters().buffer_data(GL_ELEMENT_ARRAY_BUFFER, s.quadIndexScratch.size() * sizeof(uint32_t),
                                     s.quadIndexScratch.data(), GL_STATIC_DRAW);
  s.particleQuadCapacity = capacity;
}

static void fill_particle_quads(GlRenderer::State& s, const ParticleSystem& system) {
  // The rows of the view's rotation are the camera's axes in world space. Quads built along them
  // face the camera from any side.
  glm::vec3 right(s.view.view[0][0], s.view.view[1][0], s.view.view[2][0]);
  glm::vec3 up(s.view.view[0][1], s.view.view[1][1], s.view.view[2][1]);
  s.particleScratch.clear();
  for (const Particle& p : system.particles()) {
    Color c = system.color_at(p);
    glm::vec4 color(c.r, c.g, c.b, c.a);
    // Half the size each way from the centre, so the quad is `size` wide.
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
    reserve_particles(s, ps->particles().size());
    s.resources.counters().buffer_sub_data(GL_ARRAY_BUFFER, 0, s.particleScratch.size() * sizeof(ParticleVertex),
                                           s.particleScratch.data());
    bind_material(s, p, ShaderKind::Particles, material);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied; additive ones write no alpha
    if (s.resources.counters().per_draw())
      s.resources.counters().begin_draw(ps->object().path() + " | particles | " + material.name(), 1);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ps->particles().size() * 6), GL_UNSIGNED_INT, nullptr);
    s.resources.counters().end_draw();
    s.stats.drawCalls++;
    s.stats.triangles += static_cast<int>(ps->particles().size()) * 2;
    s.stats.particles += static_cast<int>(ps->particles().size());
  }
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// --------------------------------------------------------- [image passes]

void GlRenderer::image_pass(RenderSystem& system, const Material& material) {
  State& s = *state_;
  s.resources.counters().enter(GlPass::Post);
  resolve(s);
  int target = 1 - s.current;
  if (!s.framebuffers[target]) make_color_target(s, target);
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[target]);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  ShaderKind kind = material.shader().kind();
  const GpuProgram& p = s.resources.program(kind);
  glUseProgram(p.id);
  bind_material(s, p, kind, material);
  draw_full_screen(s);
  s.current = target;
  glEnable(GL_DEPTH_TEST);
}

}  // namespace mb
