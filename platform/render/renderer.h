#pragma once
// Base of the components that draw a mesh: its on/off state is the
// component's enabled flag, and it holds one material per sub-mesh.
//
// Materials are shared by default. `material()` first gives this renderer
// its own copy of the material (once; later calls return the same copy), so
// that changing it affects this renderer only; `shared_material()` never
// copies. A sub-mesh past the end of the list is drawn with the last
// material, and a renderer without materials draws with the scene's
// "Default" material.
//
// Scene fields: "materials" (material names); "covers" (objects),
// "coversFrom" (an object) and "coversWithin" (metres, default 0.5): while
// this renderer is on and the camera stands within "coversWithin" of
// "coversFrom" (a marker of the camera's place in a scenario), it hides the
// renderers on the "covers" objects and below them from that camera, like a
// scenario's ground over the room's floor. They are only left out of the
// picture: they still cast shadows, and their objects keep their state.

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Renderer : public Component {
 public:
  std::vector<MaterialPtr> materials;
  std::vector<ObjectRef> covers;
  ObjectRef coversFrom;
  float coversWithin = 0.5f;

  MaterialPtr shared_material() const { return materials.empty() ? nullptr : materials.front(); }
  void set_shared_material(MaterialPtr material);
  const std::vector<MaterialPtr>& shared_materials() const { return materials; }
  // Copied into the list's own room: a renderer made new again allocates nothing.
  void set_shared_materials(const std::vector<MaterialPtr>& list) { materials = list; }

  // This renderer's own copy of material `index` (made on first use).
  MaterialPtr material(size_t index = 0);
  // Replaces material 0 (same as set_shared_material).
  void set_material(MaterialPtr material) { set_shared_material(std::move(material)); }

  // The material sub-mesh `subMesh` is drawn with (never null).
  MaterialPtr material_for_sub_mesh(size_t subMesh);
  // The mesh to draw this frame; null draws nothing.
  virtual MeshPtr mesh_to_draw() = 0;

  void on_enable() override;
  void on_disable() override;

 private:
  bool is_own(const MaterialPtr& material) const;

  std::vector<std::weak_ptr<Material>> ownCopies_;
};

}  // namespace mb
