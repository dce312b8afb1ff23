/*
 * Looks up the mesh on the same object's MeshFilter at each call, so a newly assigned mesh shows
 * at the next draw, and registers scene fields whose members live in Renderer.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/mesh_filter.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

MeshPtr MeshRenderer::mesh_to_draw() {
  MeshFilter* filter = object().get<MeshFilter>();
  // Null, from a missing filter or an unassigned mesh, draws nothing.
  return filter ? filter->sharedMesh : nullptr;
}

MB_REGISTER_COMPONENT(MeshRenderer, [](ClassBuilder<MeshRenderer>& c) {
  c.field<std::vector<MaterialPtr>>("materials", &MeshRenderer::materials);
  c.field<std::vector<ObjectRef>>("covers", &MeshRenderer::covers);
  c.field<ObjectRef>("coversFrom", &MeshRenderer::coversFrom);
  c.field<float>("coversWithin", &MeshRenderer::coversWithin);
  c.non_negative(&MeshRenderer::coversWithin);
});

}  // namespace mb
