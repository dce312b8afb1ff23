#pragma once
// The rendering service of a scene (`scene.system<RenderSystem>()`): its
// render settings (fog, ambient light), its assets, and the live cameras,
// renderers, lights and particle systems (they add themselves while on).
//
// Each frame's render phase, for every camera that is on, in ascending
// `depth` (among equals, in the order they were switched on):
//   1. the backend, if one is attached (a GL context exists), draws the
//      camera's view: opaque objects, then transparent ones back to front,
//      then particles (unless a later camera that is on clears to its
//      colour: that one covers the whole image, so this one's drawing and
//      image passes are left out);
//   2. `on_after_render` runs for every live component on the camera's
//      object, in component order; a component may draw an image pass here.
// Step 2 runs headless too, so a headless run does the same game work as a
// windowed one; only the drawing is left out.

#include <algorithm>
#include <vector>

#include "platform/render/render_assets.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_settings.h"
#include "platform/runtime/scene.h"

namespace mb {

class Camera;
class Light;
class ParticleSystem;
class Renderer;

struct RenderStats {
  uint64_t frames = 0;       // render phases run
  int camerasDrawn = 0;      // in the last frame
  int imagePasses = 0;       // in the last frame
  // Of the last drawn frame (0 headless): draw calls and triangles of the
  // backend, and the CPU time of the whole frame step.
  int drawCalls = 0;
  int triangles = 0;
  double frameMs = 0.0;
};

class RenderSystem : public SceneSystem {
 public:
  explicit RenderSystem(Scene& scene);

  Scene& scene() const { return scene_; }
  RenderSettings& settings() { return settings_; }
  RenderAssets& assets() { return assets_; }

  void render() override;

  // From on_after_render of a component on the camera's object: draws the
  // image so far to the output through `material`. Elsewhere it is ignored.
  void draw_image_pass(const Material& material);
  // The camera being drawn (during its after-render hooks too), else null.
  Camera* current_camera() const { return currentCamera_; }

  // The drawing backend; the window loop attaches it, headless runs have none.
  void set_backend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* backend() const { return backend_; }

  void add(Renderer* renderer) { add_unique(renderers_, renderer); }
  void remove(Renderer* renderer) { std::erase(renderers_, renderer); }
  void add(Camera* camera) { add_unique(cameras_, camera); }
  void remove(Camera* camera) { std::erase(cameras_, camera); }
  void add(Light* light) { add_unique(lights_, light); }
  void remove(Light* light) { std::erase(lights_, light); }
  void add(ParticleSystem* particles) { add_unique(particleSystems_, particles); }
  void remove(ParticleSystem* particles) { std::erase(particleSystems_, particles); }

  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particle_systems() const { return particleSystems_; }
  // Cameras that are on, in draw order (valid until the next call).
  const std::vector<Camera*>& cameras_in_draw_order();

  const RenderStats& stats() const { return stats_; }
  void set_draw_stats(int drawCalls, int triangles) {
    stats_.drawCalls = drawCalls;
    stats_.triangles = triangles;
  }
  void set_frame_ms(double ms) { stats_.frameMs = ms; }

 private:
  template <class T>
  static void add_unique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  void run_after_render(Camera& camera);
  bool hidden_by_later_camera(size_t index) const;

  Scene& scene_;
  RenderSettings settings_;
  RenderAssets assets_;
  RenderBackend* backend_ = nullptr;
  Camera* currentCamera_ = nullptr;
  bool currentHidden_ = false;  // a later camera covers what this one would draw
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<Camera*> drawOrder_;
  std::vector<Camera*> renderOrder_;
  std::vector<ComponentRefBase> hookScratch_;
  RenderStats stats_;
};

}  // namespace mb
