#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace mb {

// Room for a level's worth of each, so that switching things on in a frame
// never grows a list.
constexpr size_t kReservedRenderers = 2048;
constexpr size_t kReservedFew = 64;  // cameras, lights, particle systems, a camera's components

RenderSystem::RenderSystem(Scene& scene) : scene_(scene) {
  renderers_.reserve(kReservedRenderers);
  for (auto* few : {&cameras_, &drawOrder_, &renderOrder_}) few->reserve(kReservedFew);
  lights_.reserve(kReservedFew);
  particleSystems_.reserve(kReservedFew);
  hookScratch_.reserve(kReservedFew);
}

const std::vector<Camera*>& RenderSystem::cameras_in_draw_order() {
  drawOrder_.clear();
  for (Camera* c : cameras_)
    if (c->active_and_enabled()) drawOrder_.push_back(c);
  // Cameras register in the order they come on; equal depths keep that
  // order. Insertion sort: a handful of cameras, and no buffer to allocate.
  for (size_t i = 1; i < drawOrder_.size(); ++i)
    for (size_t j = i; j > 0 && drawOrder_[j - 1]->depth > drawOrder_[j]->depth; --j)
      std::swap(drawOrder_[j - 1], drawOrder_[j]);
  return drawOrder_;
}

void RenderSystem::render() {
  stats_.frames++;
  stats_.camerasDrawn = 0;
  stats_.imagePasses = 0;
  if (backend_) backend_->begin_frame(*this);
  // Hooks may switch cameras on or off; walk a copy of the order.
  renderOrder_ = cameras_in_draw_order();
  for (size_t i = 0; i < renderOrder_.size(); ++i) {
    Camera* camera = renderOrder_[i];
    if (!camera->active_and_enabled()) continue;
    currentCamera_ = camera;
    currentHidden_ = hidden_by_later_camera(i);
    if (backend_ && !currentHidden_) backend_->draw_camera(*this, *camera);
    stats_.camerasDrawn++;
    run_after_render(*camera);
    currentCamera_ = nullptr;
    currentHidden_ = false;
  }
  if (backend_) backend_->end_frame(*this);
}

// A later camera that clears to its colour covers the whole image (cameras
// have no viewports of their own), so nothing drawn before it shows.
bool RenderSystem::hidden_by_later_camera(size_t index) const {
  for (size_t j = index + 1; j < renderOrder_.size(); ++j)
    if (renderOrder_[j]->active_and_enabled() && renderOrder_[j]->clearFlags == CameraClear::SolidColor) return true;
  return false;
}

void RenderSystem::run_after_render(Camera& camera) {
  hookScratch_.clear();
  for (Component* c : camera.object().components()) hookScratch_.emplace_back(c);
  for (const ComponentRefBase& ref : hookScratch_) {
    Component* c = ref.get();
    if (c && c->active_and_enabled()) c->on_after_render();
    if (!camera.active_and_enabled()) break;
  }
}

void RenderSystem::draw_image_pass(const Material& material) {
  if (!currentCamera_) return;
  stats_.imagePasses++;
  if (backend_ && !currentHidden_ && material.shader().image_pass()) backend_->image_pass(*this, material);
}

}  // namespace mb
