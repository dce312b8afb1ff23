#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
//
// `shared_mesh()` is the mesh as assigned (often a scene asset used by many
// objects). `mesh()` gives this object its own copy first (once), so that
// writing its vertices changes this object only.
//
// Scene field: "mesh" (a mesh name).

#include "platform/render/mesh.h"
#include "platform/runtime/component.h"

namespace mb {

class MeshFilter : public Component {
 public:
  MeshPtr sharedMesh;

  MeshPtr shared_mesh() const { return sharedMesh; }
  void set_shared_mesh(MeshPtr mesh) { sharedMesh = std::move(mesh); }
  // This object's own copy of the mesh (null when there is no mesh).
  MeshPtr mesh();
  // Assigns `mesh` as this object's own mesh (no copy is made later).
  void set_mesh(MeshPtr mesh);

 private:
  std::weak_ptr<Mesh> ownCopy_;
};

}  // namespace mb
