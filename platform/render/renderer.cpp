/*
 * Gives each sub-mesh its material and swaps a shared material for a private clone the first time
 * a caller asks for one to change. The clone takes the shared pointer's slot, so drawing picks it
 * up through the same list, and weak references record which materials were cloned here.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/render/render_system.h"
#include "platform/runtime/scene.h"

namespace mb {

void Renderer::set_shared_material(MaterialPtr material) {
  if (materials.empty()) materials.push_back(std::move(material));
  else materials.front() = std::move(material);
}

// Null is never own; without that test an expired entry, which also locks to null, would match it.
bool Renderer::is_own(const MaterialPtr& material) const {
  return material && std::any_of(ownCopies_.begin(), ownCopies_.end(),
                                 [&](const std::weak_ptr<Material>& w) { return w.lock() == material; });
}

MaterialPtr Renderer::material(size_t index) {
  // Asking for index 2 of an empty list leaves slots 0 and 1 null; `material_for_sub_mesh` draws
  // those with the default material.
  if (materials.size() <= index) materials.resize(index + 1);
  MaterialPtr& slot = materials[index];
  if (is_own(slot)) return slot;
  RenderAssets& assets = scene().system<RenderSystem>().assets();
  MaterialPtr source = slot ? slot : assets.default_material();
  slot = source->clone(source->name() + " (Instance)");
  assets.adopt(slot);
  std::erase_if(ownCopies_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
  ownCopies_.push_back(slot);
  return slot;
}

MaterialPtr Renderer::material_for_sub_mesh(size_t subMesh) {
  if (!materials.empty()) {
    // With 2 materials, sub-mesh 5 takes index min(5, 1) = 1.
    const MaterialPtr& m = materials[std::min(subMesh, materials.size() - 1)];
    if (m) return m;
  }
  return scene().system<RenderSystem>().assets().default_material();
}

void Renderer::on_enable() { scene().system<RenderSystem>().add(this); }

void Renderer::on_disable() {
  if (auto* system = scene().find_system<RenderSystem>()) system->remove(this);
}

}  // namespace mb
