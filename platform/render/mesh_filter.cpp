/*
 * Clones the shared mesh the first time its object asks for its own, and remembers the clone
 * weakly so later calls return it.
 */
#include "platform/render/mesh_filter.h"

#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

MeshPtr MeshFilter::mesh() {
  // Assigning a different sharedMesh makes this comparison fail, so the next call clones again.
  if (!sharedMesh || ownCopy_.lock() == sharedMesh) return sharedMesh;
  MeshPtr copy = sharedMesh->clone(sharedMesh->name() + " (Instance)");
  scene().system<RenderSystem>().assets().adopt(copy);
  sharedMesh = copy;
  ownCopy_ = copy;
  return copy;
}

void MeshFilter::set_mesh(MeshPtr mesh) {
  sharedMesh = std::move(mesh);
  ownCopy_ = sharedMesh;
}

MB_REGISTER_COMPONENT(MeshFilter, [](ClassBuilder<MeshFilter>& c) { c.field("mesh", &MeshFilter::sharedMesh); });

}  // namespace mb
